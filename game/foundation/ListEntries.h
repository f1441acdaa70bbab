#pragma once
// Entries of the scene lists the screens hold: the guard for an index that
// comes from a control or a script, and an entry's marker (its first child).

#include <string_view>

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace game {

// True when `index` addresses an entry of a list of `size` entries.
// Otherwise writes a fault line naming the component, the operation, the
// list and the index, so the caller can return having changed nothing.
bool index_in_list(const engine::Component& where, std::string_view operation, std::string_view list, int index,
                   int size);

// The entry's first child: its selection or lock marker. An entry without
// one stops the handler like a missing scene reference.
engine::Object& marker_of(const engine::Object& entry);

}  // namespace game
