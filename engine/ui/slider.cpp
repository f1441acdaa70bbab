/*
 * Draws a bar and, when fill_seconds is above zero, moves it forward on each update. Both the
 * scene field and the updates go through set_value, which keeps value_ within 0 to 1, so draw can
 * use it directly as a fraction of the width.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/render/draw_list.h"

namespace engine {

void Slider::on_enable() {
  // A self-filling bar restarts empty here, whatever "value" the scene gave it.
  if (fill_seconds > 0) value_ = 0.0f;
}

void Slider::on_update() {
  if (fill_seconds <= 0) return;
  const float next = value_ + static_cast<float>(engine().time().delta) / fill_seconds;
  // With loop the overshoot carries over: 1.02 becomes 0.02. Without it set_value holds the bar at
  // 1.
  set_value(loop ? std::fmod(next, 1.0f) : next);
}

void Slider::draw(DrawList& out) const {
  const ScreenRect r = screen_rect();
  out.fill_rect(r, color);
  out.fill_rect({r.x, r.y, r.w * value_, r.h}, fill_color);
}

void Slider::describe(TypeRegistry& types) {
  auto type = types.add<Slider>("Slider");
  describe_base(type);
  type.field("value", std::function<void(Slider&, const FieldReader&)>([](Slider& s, const FieldReader& r) {
               float v = 0;
               r.read(v);
               if (v < 0 || v > 1) r.fail("expects a value from 0 to 1");
               s.set_value(v);
             }))
      .field("fillColor", &Slider::fill_color)
      .field("fillSeconds", std::function<void(Slider&, const FieldReader&)>([](Slider& s, const FieldReader& r) {
               r.read(s.fill_seconds);
               // Written as a negated range so that NaN, which fails every comparison, is refused
               // too.
               if (!(s.fill_seconds >= 0 && s.fill_seconds <= 3600))
                 r.fail("expects seconds from 0 (no filling by itself) to 3600");
             }))
      .field("loop", &Slider::loop);
}

}  // namespace engine
