// Inside the scene loader: the prefab files it has read and the templates made from them, shared by
// every build the loader runs. Only the loader's own files include this.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/JsonReading.h"
#include "platform/data/BuildSettings.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Object.h"

namespace cb {

class World;

// A parsed prefab file, read once per loader.
struct PrefabDoc {
  std::string label;
  std::unique_ptr<Json> json;  // null when unreadable or malformed
  Diagnostics faults;
};

struct SceneLoader::Impl {
  World& world;
  const BuildSettings& build;
  std::map<std::string, std::unique_ptr<PrefabDoc>, std::less<>> docs;  // by data-relative path
  struct TemplateEntry {
    Handle root;
    Diagnostics faults;
    bool ok = true;
  };
  std::map<std::string, TemplateEntry, std::less<>> templates;

  Impl(World& w, const BuildSettings& b) : world(w), build(b) {}

  std::string Label(std::string_view rel) const;
  PrefabDoc& GetDoc(const std::string& rel);
  GameObject* LoadTemplate(const std::string& rel, Diagnostics& diag);
  std::string RelativeToData(const std::string& path) const;
  // Every fault of a scene text, or with `prefabToo` of a prefab text when it is one (`rel`: its
  // data-relative path, for prefab cycles).
  bool Check(std::string_view text, const std::string& label, const std::string& rel, bool prefabToo,
             Diagnostics& diag);
};

// Parses a file's text, reporting a syntax fault with its place. Null on failure.
std::unique_ptr<Json> ParseSceneJson(std::string_view text, const std::string& label, Diagnostics& diag);

// "//..." keys are a designer's notes and are skipped wherever keys are read.
inline bool IsNote(const std::string& key) { return key.rfind("//", 0) == 0; }

}  // namespace cb
