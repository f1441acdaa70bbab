#pragma once
// The widgets of the running scenes as the screen shows them.

#include <vector>

#include "engine/core/engine_api.h"
#include "engine/ui/ui_element.h"

namespace engine {

// Enabled widgets on active objects in draw order: the active scene's, then
// those kept across loads; parents before children, components in order.
// Found again only once objects or components have come, gone or switched
// (the engine's structure version); copy it to keep it across such a change.
const std::vector<UiElement*>& visible_widgets(Engine& engine);

// The topmost widget under p that takes a press: a usable button, a text
// input, a control that follows pointers, or a picture or panel that blocks presses. nullptr when none does.
UiElement* press_target(Engine& engine, Vec2 p);

}  // namespace engine
