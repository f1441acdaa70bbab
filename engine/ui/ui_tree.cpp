/*
 * Gathers the enabled widgets of the running scenes and picks the one that receives a press.
 * collect walks a scene depth first, visible_widgets keeps the result in an engine module until
 * the structure version changes, and press_target reads that list backwards, so the widget drawn
 * last is asked first.
 */
#include "engine/ui/ui_tree.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/picture.h"
#include "engine/ui/text_input.h"

namespace engine {

namespace {
void collect(const Scene& scene, std::vector<UiElement*>& out) {
  // Objects below an inactive one are skipped whole.
  auto visit = [&](auto& self, Object& o) -> void {
    if (!o.active_self()) return;
    for (const auto& c : o.components())
      if (auto* w = dynamic_cast<UiElement*>(c.get()); w != nullptr && w->enabled()) out.push_back(w);
    for (std::size_t i = 0; i < o.children().size(); ++i) self(self, *o.children()[i]);
  };
  for (const auto& root : scene.roots()) visit(visit, *root);
}

// A button that is not usable and follows no pointer answers false at once, so the press goes on
// to whatever lies beneath it. Widgets of a kind not listed here let presses through as well.
bool takes_presses(const UiElement& w) {
  if (w.follows_pointer()) return true;
  if (auto* b = dynamic_cast<const Button*>(&w)) return b->usable();
  if (dynamic_cast<const TextInput*>(&w)) return true;
  if (auto* p = dynamic_cast<const Picture*>(&w)) return p->blocks_presses;
  if (auto* p = dynamic_cast<const Panel*>(&w)) return p->blocks_presses;
  return false;
}

// The list as last found, and the engine's structure version it was found at.
class ShownWidgets : public EngineModule {
 public:
  // Tells a list that was never filled from one found at version 0.
  bool made = false;
  std::uint64_t version = 0;
  std::vector<UiElement*> widgets;
};
}  // namespace

const std::vector<UiElement*>& visible_widgets(Engine& engine) {
  auto* shown = engine.module<ShownWidgets>();
  if (shown == nullptr) {
    auto added = std::make_unique<ShownWidgets>();
    // Taken before the move below, which leaves added empty.
    shown = added.get();
    engine.add_module(std::move(added));
  }
  if (shown->made && shown->version == engine.structure_version()) return shown->widgets;
  shown->made = true;
  shown->version = engine.structure_version();
  shown->widgets.clear();
  if (engine.has_active_scene()) collect(engine.active_scene(), shown->widgets);
  collect(engine.kept_scene(), shown->widgets);
  return shown->widgets;
}

UiElement* press_target(Engine& engine, Vec2 p) {
  // A copy, so a refill of the shared list cannot disturb the walk.
  const auto widgets = visible_widgets(engine);
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if (takes_presses(**it) && (*it)->screen_rect().contains(p)) return *it;
  return nullptr;
}

}  // namespace engine
