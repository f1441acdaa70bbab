/*
 * Counts contacts with objects tagged "health" and repaints the whole heart list from that count.
 */
#include "game/gameplay/HitHearts.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_element.h"

namespace game {

void HitHearts::on_start() {
  hits_ = 0;
  show_hits();
}

void HitHearts::on_contact(engine::Object& other) {
  if (other.tag() != "health") return;
  // Capped at the list size, so standing never drops below zero.
  hits_ = std::min(hits_ + 1, hearts.size());
  show_hits();
}

// The hearts still standing are the leftmost ones.
void HitHearts::show_hits() {
  // Three hearts and one hit leave 2 standing: indexes 0 and 1 get full.
  const int standing = hearts.size() - hits_;
  for (int i = 0; i < hearts.size(); ++i) hearts[i].color = i < standing ? full : empty;
}

void HitHearts::describe(engine::TypeRegistry& types) {
  types.add<HitHearts>("HitHearts")
      .field("hearts", &HitHearts::hearts)
      .field("full", &HitHearts::full)
      .field("empty", &HitHearts::empty);
}

}  // namespace game
