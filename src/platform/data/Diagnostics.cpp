#include "platform/data/Diagnostics.h"

#include <algorithm>

namespace cb {

std::string Fault::ToString() const {
  return FaultLine(file, pointer, message);
}

void Diagnostics::Add(std::string file, std::string pointer, std::string message) {
  Fault f{std::move(file), std::move(pointer), std::move(message)};
  const bool seen = std::any_of(faults_.begin(), faults_.end(), [&](const Fault& o) {
    return o.file == f.file && o.pointer == f.pointer && o.message == f.message;
  });
  if (!seen) faults_.push_back(std::move(f));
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

std::string JsonSyntaxMessage(std::string_view readerMessage) {
  const std::size_t cut = readerMessage.find("] ");
  return "invalid JSON: " + std::string(cut == std::string_view::npos ? readerMessage : readerMessage.substr(cut + 2));
}

}  // namespace cb
