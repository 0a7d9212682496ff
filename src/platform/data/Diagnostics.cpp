/*
 * Collects faults in the order they arrive, dropping repeats and stopping at a limit. Append goes
 * through Add, so merged lists follow the same rules.
 */
#include "platform/data/Diagnostics.h"

#include <algorithm>

namespace cb {

std::string Fault::ToString() const {
  return FaultLine(file, pointer, message);
}

void Diagnostics::Add(std::string file, std::string pointer, std::string message) {
  if (faults_.size() > MAX_FAULTS) return;  // the "more faults" line is already there
  std::string key = file;
  // The zero bytes keep the fields apart: "ab" + "c" and "a" + "bc" would otherwise share a key.
  key += '\0';
  key += pointer;
  key += '\0';
  key += message;
  if (!seen_.insert(std::move(key)).second) return;
  // Tested after the duplicate check, so only a new fault beyond the limit, not a repeat, adds the
  // closing line.
  if (faults_.size() == MAX_FAULTS) {
    faults_.push_back(Fault{std::move(file), "", "more than " + std::to_string(MAX_FAULTS) +
                                                     " faults; the rest are not listed"});
    return;
  }
  faults_.push_back(Fault{std::move(file), std::move(pointer), std::move(message)});
}

void Diagnostics::Append(const Diagnostics& other) {
  for (const Fault& f : other.faults_) Add(f.file, f.pointer, f.message);
}

std::vector<std::string> Diagnostics::Lines() const {
  std::vector<std::string> out;
  out.reserve(faults_.size());
  for (const Fault& f : faults_) out.push_back(f.ToString());
  return out;
}

}  // namespace cb
