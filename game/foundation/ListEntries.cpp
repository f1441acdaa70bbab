/*
 * Two lookups for scene lists that fail in different ways: a bad index is reported and returned as
 * false for the caller to handle, while a missing marker raises the missing-reference error.
 */
#include "game/foundation/ListEntries.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace game {

bool index_in_list(const engine::Component& where, std::string_view operation, std::string_view list, int index,
                   int size) {
  // A size of 6 accepts 0 to 5; a size of 0 refuses every index.
  if (index >= 0 && index < size) return true;
  where.engine().report_fault(where, operation,
                              "index " + std::to_string(index) + " is outside " + std::string(list) + " (" +
                                  std::to_string(size) + " entries); nothing changed");
  return false;
}

engine::Object& marker_of(const engine::Object& entry) {
  engine::Object* marker = entry.first_child();
  if (marker == nullptr) engine::throw_missing_reference("first child (marker) of '" + entry.path() + "'");
  return *marker;
}

}  // namespace game
