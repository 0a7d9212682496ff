// data/build.json: the world scenes in build order, the layer names (index = layer number) and the tags.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Diagnostics.h"

namespace cb {

struct BuildScene {
  std::string name;  // the scene's name ("Game"); by default the file name without ".json"
  std::string file;  // data-relative path ("worlds/Game.json")
};

class BuildSettings {
 public:
  static constexpr int MAX_LAYERS = 32;
  static constexpr const char* FILE_NAME = "build.json";
  static constexpr const char* LEVELS_FOLDER = "levels";  // data-relative folder of scenes outside the build list

  BuildSettings();  // layer 0 "Default", no scenes, only the built-in tag "Untagged"

  // Reads `dataRoot`/build.json. A missing file leaves the defaults and is not a fault; a malformed one
  // adds its faults (labelled `label`) and keeps whatever parts were sound.
  bool Load(const std::string& dataRoot, Diagnostics& diag);
  bool Parse(std::string_view text, const std::string& label, const std::string& dataRoot, Diagnostics& diag);

  const std::vector<BuildScene>& scenes() const { return scenes_; }
  const std::array<std::string, MAX_LAYERS>& layers() const { return layers_; }
  const std::vector<std::string>& tags() const { return tags_; }

  int LayerIndex(std::string_view name) const;   // -1 when unknown
  bool HasTag(std::string_view tag) const;        // "Untagged" always exists
  int SceneIndex(std::string_view name) const;    // -1 when not in the build list
  int SceneIndexOfFile(std::string_view file) const;  // by data-relative path; -1 when absent
  // The data-relative file of a scene outside the build list: levels/<name>.json with every space of
  // the name written as '_' ("Level 2" -> levels/Level_2.json).
  static std::string LevelFile(std::string_view name);
  // Where loading the scene `name` by name leads: the build list's scene of that name, else its
  // LevelFile. False with `error` when the name is refused or no file is there.
  bool ResolveScene(const std::string& dataRoot, std::string_view name, std::string& file, int& buildIndex,
                    std::string& error) const;

  void AddScene(BuildScene s) { scenes_.push_back(std::move(s)); }
  void SetLayer(int index, std::string name) { layers_[static_cast<std::size_t>(index)] = std::move(name); }
  void AddTag(std::string tag) { tags_.push_back(std::move(tag)); }

 private:
  void Read(std::string_view text, const std::string& label, const std::string& dataRoot, Diagnostics& diag);

  std::vector<BuildScene> scenes_;
  std::array<std::string, MAX_LAYERS> layers_;
  std::vector<std::string> tags_;
};

}  // namespace cb
