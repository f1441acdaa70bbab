#pragma once
// A loading screen: after its delay it loads a scene in the background and
// shows the progress as a bar and a text, then lets the new scene in.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Label;
class Slider;
class TypeRegistry;
}  // namespace engine

namespace game {

class Loading : public engine::Component {
 public:
  void on_start() override;
  void Load();
  engine::Sequence LoadYourAsyncScene();

  static void describe(engine::TypeRegistry& types);

  float delaytime = 0.0f;
  engine::Ref<engine::Label> m_Text;
  std::string Scenename;
  engine::Ref<engine::Slider> Loadingbar;
};

// The number of the progress text for a progress fraction: progress x 100 in
// the general format, at most 7 significant digits, no trailing zeros, the
// locale's decimal separator, not rounded to a whole number (0.45 gives "45",
// a third "33.33333").
std::string progress_number(float progress);

}  // namespace game
