// The gameplay screen's texts fit their boxes: a label's words, wrapped to
// its width as the renderer wraps them, are no taller than its box, so no
// line runs into a neighbour. Every label of every level, shown or not,
// measured with the game's font.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/render/overlay.h"
#include "engine/ui/label.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class GameplayLayout : public gameplay_testing::LevelScene {
 protected:
  // Lines the text takes when wrapped at width, word by word.
  int wrapped_lines(const std::string& text, float size, float width) {
    const auto& overlay = engine::Overlay::of(*engine_);
    int lines = 0;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
      ++lines;
      std::istringstream words(paragraph);
      std::string line;
      for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && overlay.measure_text(longer, size).x > width) {
          ++lines;
          line = word;
        } else {
          line = longer;
        }
      }
    }
    return lines;
  }
};

TEST_F(GameplayLayout, EveryLabelOfEveryLevelFitsItsBox) {
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE("level index " + std::to_string(level));
    start(level);
    frames(2);
    const float line_height = engine::Overlay::of(*engine_).measure_text("Ag", 20).y / 20;
    engine_->active_scene().for_each_object([&](engine::Object& o) {
      const auto* label = o.get_component<engine::Label>();
      if (label == nullptr || label->text().empty()) return;
      const int lines = wrapped_lines(label->text(), label->font_size, label->size.x);
      EXPECT_LE(lines * label->font_size * line_height, label->size.y + 2.0f)
          << o.path() << ": \"" << label->text() << "\" takes " << lines << " lines";
    });
  }
}

}  // namespace
