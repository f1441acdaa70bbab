#include "engine/ui/slider.h"

namespace engine {

void Slider::describe(TypeRegistry& types) {
  auto type = types.add<Slider>("Slider");
  describe_base(type);
  type.field("value", std::function<void(Slider&, const FieldReader&)>([](Slider& s, const FieldReader& r) {
               float v = 0;
               r.read(v);
               if (v < 0 || v > 1) r.fail("expects a value from 0 to 1");
               s.set_value(v);
             }))
      .field("fillColor", &Slider::fill_color);
}

}  // namespace engine
