// The store as one JSON object of keys (whole numbers and texts, sorted by key): what
// `run --dump-store` prints and what the web page hands its tests.
#pragma once

#include <string>

namespace cb {
class Store;
}

namespace cb::app {

std::string StoreAsJson(const Store& store);

}  // namespace cb::app
