// Field values in scene files, by kind: numbers, flags, text, vectors, colours, curves, easings, layer
// masks, choices, references, lists, structs and action lists. Action-list arguments are read by the
// same rules as fields of their kind, so `3.0` is an integer in both.
#pragma once

#include <string>

#include "platform/core/JsonReading.h"
#include "platform/data/SceneReferences.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class ActionList;
class BuildSettings;

// [x, y] / [x, y, z] / [x, y, z, w] of numbers a float holds.
bool ReadVec2(const Json& v, Vec2& out);
bool ReadVec3(const Json& v, Vec3& out);

class ValueReader {
 public:
  ValueReader(const BuildSettings& build, ReferenceResolver& refs, Diagnostics& diag)
      : build_(build), refs_(refs), diag_(diag) {}

  // Reads `v` into the value of type `t` at `addr`; on a fault reports it at `w` and returns false.
  bool Read(const ValueType& t, void* addr, const Json& v, const Where& w, const Scope& scope);

 private:
  bool Actions(ActionList& list, const Json& v, const Where& w, const Scope& scope);
  bool Argument(const MethodInfo& m, Arg& arg, const Json& v, const Where& w, const Scope& scope);
  bool Fail(const Where& w, const std::string& expected, const Json& v);
  void Report(const Where& w, std::string message) { diag_.Add(w.label, w.ptr, std::move(message)); }

  const BuildSettings& build_;
  ReferenceResolver& refs_;
  Diagnostics& diag_;
};

}  // namespace cb
