/*
 * Waits for the delay, then runs a sequence that starts the scene load and redraws the bar and
 * text once per frame. The loaded scene is held back until progress reaches 0.9.
 */
#include "game/foundation/Loading.h"

#include <cstdio>

#include "engine/core/async_scene_load.h"
#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace game {

std::string progress_number(float progress) {
  // The product keeps the digits of the float progress: a second rounding to
  // float would turn a third into 33.33334.
  const double percent = static_cast<double>(progress) * 100.0;
  char text[32];
  // A progress of 0.9f is slightly below 0.9, about 89.9999976 percent; seven digits round that to
  // "90".
  std::snprintf(text, sizeof text, "%.7g", percent);
  return text;
}

void Loading::on_start() { invoke("Load", delaytime); }

void Loading::Load() { start_sequence(LoadYourAsyncScene()); }

engine::Sequence Loading::LoadYourAsyncScene() {
  co_await engine::next_frame();
  const std::shared_ptr<engine::AsyncSceneLoad> load = engine().load_scene_async(Scenename);
  // Set before the first progress check, so the scene cannot take over while the bar is still
  // filling.
  load->set_allow_activation(false);
  while (true) {
    // Tested first, so a finished load ends the sequence without touching the label or bar again.
    if (load->is_done()) co_return;
    m_Text->set_text("Loading: " + progress_number(load->progress()) + "%");
    Loadingbar->set_value(load->progress());
    if (load->progress() >= 0.9f) load->set_allow_activation(true);
    co_await engine::next_frame();
  }
}

void Loading::describe(engine::TypeRegistry& types) {
  types.add<Loading>("Loading")
      .field("delaytime", &Loading::delaytime)
      .field("m_Text", &Loading::m_Text)
      .field("Scenename", &Loading::Scenename)
      .field("Loadingbar", &Loading::Loadingbar)
      .operation("Load", &Loading::Load);
}

}  // namespace game
