#pragma once
// A picture in screen space: a plain colour, or an image tinted by it.

#include <string>
#include <vector>

#include "engine/ui/ui_element.h"

namespace engine {

class Picture : public UiElement {
 public:
  // Scene fields: the widget's, "image" (a file in assets/pictures; none for a
  // plain colour), "blocksPresses" (true: presses on it do not reach the
  // buttons behind it).
  static void describe(class TypeRegistry& types);

  void draw(DrawList& out) const override;

  std::string image;
  bool blocks_presses = false;
};

// Reads a picture file name and checks that assets/pictures holds it.
std::string read_picture_file(const FieldReader& reader);
// The same for a list of picture file names.
std::vector<std::string> read_picture_files(const FieldReader& reader);

}  // namespace engine
