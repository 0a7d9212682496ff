/*
 * Registers Probe's fields and methods under string names, so an Action can find "Poke" by name,
 * and defines the shared journal pointer, null until a test sets it.
 */
#include "support/Probe.h"

namespace cb::test {

std::vector<std::string>* Probe::journal = nullptr;

CB_DEFINE_COMPONENT(Probe)
void Probe::Reflect(TypeBuilder<Probe>& t) {
  t.Field("label", &Probe::label)
      .Field("counter", &Probe::counter)
      .Field("other", &Probe::other)
      .Field("otherProbe", &Probe::otherProbe)
      .Field("onPoke", &Probe::onPoke)
      .Method("Poke", &Probe::Poke)
      .Method("Add", &Probe::Add)
      .Method("Point", &Probe::Point);
}

}  // namespace cb::test
