#include "engine/ui/panel.h"

namespace engine {

void Panel::describe(TypeRegistry& types) {
  auto type = types.add<Panel>("Panel");
  describe_base(type);
  type.field("outline", &Panel::outline).field("blocksPresses", &Panel::blocks_presses);
}

}  // namespace engine
