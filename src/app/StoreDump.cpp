#include "app/StoreDump.h"

#include <nlohmann/json.hpp>

#include "platform/store/Store.h"

namespace cb::app {

std::string StoreAsJson(const Store& store) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const Store::Entry& e : store.All()) {
    if (e.isInt) out[e.key] = e.intValue;
    else out[e.key] = e.textValue;
  }
  // Invalid UTF-8 in a saved text is replaced rather than ending the dump.
  return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cb::app
