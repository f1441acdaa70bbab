#include "engine/render/display_watch.h"

namespace engine {

// A browser tab's canvas does not go away under the page.
void watch_display(SDL_Window*) {}

DisplayLoss display_loss() { return DisplayLoss::Intact; }

}  // namespace engine
