// `cellblock check [--data DIR] FILE...`: reads each scene, prefab or build file without running it and
// prints every fault as "file: /json/pointer: message". Exit 0 when all are sound, 2 otherwise.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>  // to tell animator controllers from scenes by their keys

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DataFolder.h"
#include "app/TypeListing.h"
#include "platform/anim/AnimatorController.h"  // animator controller files are checked by their own reader
#include "app/GameTypes.h"
#include "platform/data/BuildSettings.h"
#include "platform/core/DataPath.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"

namespace cb::app {

namespace {

// What kind of file this is, from its name and its top-level keys. Text that is not JSON goes to the
// scene reader, which names the syntax fault.
enum class FileKind { Build, Controller, SceneOrPrefab };

FileKind KindOf(const std::string& path, const std::string& text) {
  if (std::filesystem::path(path).filename() == BuildSettings::FILE_NAME) return FileKind::Build;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_object() && !doc.contains("objects") && !doc.contains("root") &&
      (doc.contains("states") || doc.contains("parameters")))
    return FileKind::Controller;
  return FileKind::SceneOrPrefab;
}

}  // namespace

int CheckCommand(int argc, char** argv) {
  std::string dataOverride;
  std::vector<std::string> files;
  bool listTypes = false;
  LogOptions log;
  CLI::App cmd("Reads scene, prefab, build.json and animator files without running them and prints every fault\n"
               "as `file: /json/pointer: what is wrong`. Exit status 0 when every file is sound, 2 otherwise.",
               "cellblock check");
  SetUpCommand(cmd);
  cmd.add_option("FILE", files, "The files to check")->type_name("FILE");
  cmd.add_option("--data", dataOverride, "The data folder the files refer to (default: the one above each file)")
      ->type_name("DIR");
  cmd.add_flag("--list-types", listTypes, "Print every component type with its fields and methods, then exit");
  AddLogOptions(cmd, log);
  cmd.footer("Example: cellblock check $(find data -name '*.json')");
  if (const int status = ParseCommandLine(cmd, argc, argv); status >= 0) return status;
  if (std::string error; !ApplyLogOptions(log, error)) return CommandLineFault(cmd, error);
  if (listTypes) {
    RegisterGameTypes();
    std::fputs(ListTypes().c_str(), stdout);
    return 0;
  }
  if (files.empty()) return CommandLineFault(cmd, "no files given");
  RegisterGameTypes();

  // One world per data folder: a prefab used by many scenes is read once.
  std::map<std::string, std::unique_ptr<World>> worlds;
  std::size_t faultCount = 0;
  int badFiles = 0;
  for (const std::string& file : files) {
    const std::string root = dataOverride.empty() ? DataFolderFor(file) : dataOverride;
    Diagnostics diag;
    std::string text;
    if (!ReadTextFile(file, text)) {
      diag.Add(file, "", "cannot read the file");
    } else {
      switch (KindOf(file, text)) {
        case FileKind::Build: {
          BuildSettings build;
          const std::string folder = std::filesystem::path(file).parent_path().string();
          build.Parse(text, file, folder.empty() ? "." : folder, diag);
          break;
        }
        case FileKind::Controller: {
          std::string error;
          if (!AnimatorController::Parse(text, file, error)) {
            for (std::size_t at = 0; at < error.size();) {
              std::size_t end = error.find('\n', at);
              if (end == std::string::npos) end = error.size();
              if (end > at) {
                std::fprintf(stderr, "%s\n", error.substr(at, end - at).c_str());
                ++faultCount;
              }
              at = end + 1;
            }
            ++badFiles;
          }
          break;
        }
        case FileKind::SceneOrPrefab: {
          auto& world = worlds[root];
          if (!world) {
            WorldConfig config;
            config.dataRoot = root;
            world = std::make_unique<World>(std::move(config));
          }
          SceneManager& scenes = world->GetSystem<SceneManager>();
          diag.Append(scenes.buildFaults());
          scenes.loader().CheckFile(file, file, diag);
          break;
        }
      }
    }
    for (const Fault& f : diag.faults()) std::fprintf(stderr, "%s\n", f.ToString().c_str());
    faultCount += diag.size();
    if (!diag.empty()) ++badFiles;
  }
  if (faultCount == 0) {
    std::fprintf(stderr, "cellblock check: %zu file%s sound\n", files.size(), files.size() == 1 ? "" : "s");
    return 0;
  }
  std::fprintf(stderr, "cellblock check: %zu fault%s in %d of %zu files\n", faultCount, faultCount == 1 ? "" : "s",
               badFiles, files.size());
  return 2;
}

}  // namespace cb::app
