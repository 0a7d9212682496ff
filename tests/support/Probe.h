// A component that writes each callback it receives into a shared journal, for lifecycle tests.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb::test {

class Probe : public Component {
  CB_COMPONENT(Probe, Component)
 public:
  static std::vector<std::string>* journal;  // where lines go; null: nowhere

  std::string label = "probe";
  int counter = 0;
  Ref<GameObject> other;
  Ref<Probe> otherProbe;
  ActionList onPoke;

  int fixedUpdates = 0;
  int updates = 0;
  int lateUpdates = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { ++fixedUpdates; Note("FixedUpdate"); }
  void Update() override { ++updates; Note("Update"); }
  void LateUpdate() override { ++lateUpdates; Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Poke() { ++counter; }
  void Add(int n) { counter += n; }
  void Point(Probe* p) { otherProbe = p; }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(label + "." + what);
  }
};

// Collects the journal for the length of a test.
struct JournalScope {
  std::vector<std::string> lines;
  JournalScope() { Probe::journal = &lines; }
  ~JournalScope() { Probe::journal = nullptr; }
};

}  // namespace cb::test
