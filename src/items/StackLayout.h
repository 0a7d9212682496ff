// StackLayout: where the a-th item of a pile sits under the pile's node. Items stand in columns of
// MaxHeight along local y, columns side by side along local x, and every MaxHeight x MaxColumns items a
// new layer starts one step further along local z.
#pragma once

#include "platform/core/Math.h"

namespace cb {

struct StackLayout {
  Vec3 spacing{0.0f};  // x: between columns, y: within a column, z: between layers
  int MaxHeight = 1;   // items per column; below 1 counts as 1
  int MaxColumns = 1;  // columns per layer; below 1 counts as 1
  // A station pile restarts its columns at every layer; a carried stack runs its column count on across
  // layers, so each layer also moves further along x.
  bool wrapColumns = true;

  Vec3 SlotPosition(int a) const {
    const int height = MaxHeight > 0 ? MaxHeight : 1;
    const int columns = MaxColumns > 0 ? MaxColumns : 1;
    const int column = wrapColumns ? (a / height) % columns : a / height;
    return Vec3(spacing.x * static_cast<float>(column), spacing.y * static_cast<float>(a % height),
                spacing.z * static_cast<float>(a / (height * columns)));
  }
};

}  // namespace cb
