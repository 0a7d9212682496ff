// A set of object layers as bits (bit n is layer n, 32 layers), as physics queries, the layer matrix
// and navigation surfaces take them. Scene files write one as a list of layer names.
#pragma once

#include <cstdint>

namespace cb {

struct LayerMask {
  std::uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static LayerMask Everything() { return {0xFFFFFFFFu}; }
  bool operator==(const LayerMask&) const = default;
};

}  // namespace cb
