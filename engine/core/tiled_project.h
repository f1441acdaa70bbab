#pragma once
// The Tiled project beside the maps (assets/maps/busline.tiled-project): each
// component type as a custom class whose members are the fields Tiled can
// type, each with the default of a new component, so a class property a
// designer adds in Tiled shows its fields typed and starts as the game would.
// Made from the field tables; a test keeps the committed file to it.

#include <string>

#include "engine/core/type_registry.h"

namespace engine {

std::string tiled_project(const TypeRegistry& types);

}  // namespace engine
