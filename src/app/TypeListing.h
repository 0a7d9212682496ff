// The registered component types as text: each type with its base, fields and callable methods, for
// level designers (`cellblock check --list-types`).
#pragma once

#include <string>

namespace cb {
struct ValueType;
}

namespace cb::app {

std::string DescribeValueType(const ValueType& type);
std::string ListTypes();  // markdown, one section per type

}  // namespace cb::app
