#include "engine/ui/ui_tree.h"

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

bool takes_presses(const UiElement& w) {
  if (auto* b = dynamic_cast<const Button*>(&w)) return b->usable();
  if (dynamic_cast<const TextInput*>(&w)) return true;
  if (auto* p = dynamic_cast<const Picture*>(&w)) return p->blocks_presses;
  if (auto* p = dynamic_cast<const Panel*>(&w)) return p->blocks_presses;
  return false;
}
}  // namespace

std::vector<UiElement*> visible_widgets(Engine& engine) {
  std::vector<UiElement*> all;
  if (engine.has_active_scene()) collect(engine.active_scene(), all);
  collect(engine.kept_scene(), all);
  return all;
}

UiElement* press_target(Engine& engine, Vec2 p) {
  const auto widgets = visible_widgets(engine);
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if (takes_presses(**it) && (*it)->screen_rect().contains(p)) return *it;
  return nullptr;
}

}  // namespace engine
