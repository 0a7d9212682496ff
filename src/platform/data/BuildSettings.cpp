/*
 * Turns the text of build.json into scene, layer and tag lists and answers lookups on them. Load
 * hands the text to Parse, which lets Read fill the lists and judges success by the faults it
 * gathered. Read reports a bad entry and moves on to the next, so one pass can list many faults
 * and keep the sound parts. Scenes and tags are appended to what is already held, while layers are
 * written by position.
 */
#include "platform/data/BuildSettings.h"

#include <filesystem>

#include "platform/core/DataPath.h"
#include "platform/core/JsonReading.h"

namespace cb {

BuildSettings::BuildSettings() { layers_[0] = "Default"; }

int BuildSettings::LayerIndex(std::string_view name) const {
  // Unused layers are stored as empty strings, so an empty name would otherwise match the first
  // unused slot.
  if (name.empty()) return -1;
  for (int i = 0; i < MAX_LAYERS; ++i)
    if (layers_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

bool BuildSettings::HasTag(std::string_view tag) const {
  // The built-in tag is not stored in tags_, so tags() does not list it.
  if (tag == "Untagged") return true;
  for (const std::string& t : tags_)
    if (t == tag) return true;
  return false;
}

int BuildSettings::SceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

int BuildSettings::SceneIndexOfFile(std::string_view file) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].file == file) return static_cast<int>(i);
  return -1;
}

std::string BuildSettings::LevelFile(std::string_view name) {
  std::string file(name);
  for (char& c : file)
    if (c == ' ') c = '_';  // file names without spaces survive every shell and script
  return std::string(LEVELS_FOLDER) + "/" + file + ".json";
}

bool BuildSettings::ResolveScene(const std::string& dataRoot, std::string_view name, std::string& file, int& buildIndex,
                                 std::string& error) const {
  // Checked before the name is used, because LevelFile makes it part of a path.
  if (!IsSafeSceneName(name, error)) return false;
  // Stays -1 for a scene outside the build list, which is how the caller tells the two cases
  // apart.
  buildIndex = SceneIndex(name);
  const std::string rel = buildIndex >= 0 ? scenes_[static_cast<std::size_t>(buildIndex)].file
                                          : LevelFile(name);
  if (!ResolveDataPath(dataRoot, rel, file, error)) return false;
  std::error_code ec;
  // The error_code overload reports trouble through ec instead of throwing, so a path that cannot
  // be examined counts as no file.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no scene '" + std::string(name) + "' (looked for " + file + ")";
    return false;
  }
  return true;
}

bool BuildSettings::Load(const std::string& dataRoot, Diagnostics& diag) {
  // An empty root means the working directory; without the "." the path would start at the file
  // system root.
  const std::string path = (dataRoot.empty() ? std::string(".") : dataRoot) + "/" + FILE_NAME;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::string text;
  if (!ReadTextFile(path, text)) {
    diag.Add(path, "", "cannot read the file");
    return false;
  }
  return Parse(text, path, dataRoot, diag);
}

bool BuildSettings::Parse(std::string_view text, const std::string& label, const std::string& dataRoot,
                          Diagnostics& diag) {
  Diagnostics found;  // apart from `diag`, which may already list the same faults (Add keeps no duplicates)
  Read(text, label, dataRoot, found);
  diag.Append(found);
  // Judged by this text's faults alone: faults from other files already in diag must not make it
  // fail.
  return found.empty();
}

void BuildSettings::Read(std::string_view text, const std::string& label, const std::string& dataRoot,
                         Diagnostics& diag) {
  Json doc;
  std::string pointer, message;
  if (!ReadJson(text, doc, pointer, message)) {
    diag.Add(label, pointer, message);
    return;
  }
  if (!doc.is_object()) {
    diag.Add(label, "", Expected("an object with \"scenes\", \"layers\" and \"tags\"", doc));
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    const std::string ptr = JsonPointer("", key);
    if (key == "scenes") {
      if (!v.is_array()) {
        diag.Add(label, ptr, Expected("a list of scenes", v));
        continue;
      }
      for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        const std::string ep = JsonPointer(ptr, i);
        BuildScene s;
        if (e.is_string()) {
          s.file = e.get<std::string>();
        } else if (e.is_object() && e.contains("file") && e["file"].is_string()) {
          s.file = e["file"].get<std::string>();
          if (e.contains("name")) {
            if (!e["name"].is_string()) {
              diag.Add(label, JsonPointer(ep, "name"), Expected("text", e["name"]));
              continue;
            }
            s.name = e["name"].get<std::string>();
          }
          // An unknown key is reported but does not drop the scene, unlike a name that is not
          // text.
          for (auto k = e.begin(); k != e.end(); ++k)
            if (k.key() != "file" && k.key() != "name")
              diag.Add(label, JsonPointer(ep, k.key()), "unknown key " + Quote(k.key()) + " (a scene has \"name\" and \"file\")");
        } else {
          diag.Add(label, ep, Expected("a scene file path or {\"name\", \"file\"}", e));
          continue;
        }
        std::string resolved, error;
        if (!ResolveDataPath(dataRoot, s.file, resolved, error)) {
          diag.Add(label, ep, error);
          continue;
        }
        std::error_code ec;
        // No skip here: a scene whose file is missing stays in the list, so the scenes after it
        // keep their build index. Entries that are skipped, such as a repeated name, move later
        // ones down by one.
        if (!std::filesystem::is_regular_file(resolved, ec)) diag.Add(label, ep, "no scene file " + Quote(resolved));
        // "worlds/Game.json" gives "Game". An explicit empty name takes this default too.
        if (s.name.empty()) s.name = std::filesystem::path(s.file).stem().string();
        std::string nameError;
        // Comes after the default is filled in, so a name taken from the file path is held to the
        // same rule.
        if (!IsSafeSceneName(s.name, nameError)) {
          diag.Add(label, ep, nameError);
          continue;
        }
        // SceneIndex returns the first match, so a second scene of the same name could not be
        // reached by name.
        if (SceneIndex(s.name) >= 0) {
          diag.Add(label, ep, "a scene named " + Quote(s.name) + " is already in the build list");
          continue;
        }
        scenes_.push_back(std::move(s));
      }
    } else if (key == "layers") {
      // The size limit also protects the write to layers_[i] below, as the array has exactly
      // MAX_LAYERS slots.
      if (!v.is_array() || v.size() > MAX_LAYERS) {
        diag.Add(label, ptr, Expected("a list of at most 32 layer names (position = layer number)", v));
        continue;
      }
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) {
          diag.Add(label, JsonPointer(ptr, i), Expected("a layer name (\"\" for an unused layer)", v[i]));
          continue;
        }
        const std::string name = v[i].get<std::string>();
        // A name may be found at its own position: "Default" already sits in slot 0 from the
        // constructor, and listing it first is no fault. In ["Default", "Water", "Water"] the last
        // entry finds index 1 while i is 2, so it is refused and slot 2 keeps its value. Empty
        // names skip the test because several layers may be unused.
        if (!name.empty() && LayerIndex(name) >= 0 && LayerIndex(name) != static_cast<int>(i)) {
          diag.Add(label, JsonPointer(ptr, i), "layer " + Quote(name) + " is listed twice");
          continue;
        }
        layers_[i] = name;
      }
    } else if (key == "tags") {
      if (!v.is_array()) {
        diag.Add(label, ptr, Expected("a list of tag names", v));
        continue;
      }
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string() || v[i].get<std::string>().empty()) {
          diag.Add(label, JsonPointer(ptr, i), Expected("a tag name", v[i]));
          continue;
        }
        // Repeated tags are stored as they come; HasTag stops at the first match, so its answer is
        // the same.
        tags_.push_back(v[i].get<std::string>());
      }
    } else {
      diag.Add(label, ptr, "unknown key " + Quote(key) + " (build.json has \"scenes\", \"layers\" and \"tags\")");
    }
  }
}

}  // namespace cb
