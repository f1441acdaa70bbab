/*
 * Draws a picture as a plain rectangle or through the picture command, and reads picture file
 * names from scenes. Both readers pass names through one check, so a bad name fails with the same
 * message whether it stands alone or in a list.
 */
#include "engine/ui/picture.h"

#include <filesystem>

#include "engine/core/diagnostics.h"
#include "engine/platform/assets.h"
#include "engine/render/draw_list.h"

namespace engine {

namespace {
void check_picture_file(const FieldReader& reader, const std::string& file) {
  const std::string problem = asset_file_problem("pictures", file);
  if (!problem.empty())
    reader.fail("picture file '" + echoed(file) + "' " + problem +
                "; name a PNG in assets/pictures or leave the field out");
}
}  // namespace

std::string read_picture_file(const FieldReader& reader) {
  std::string file;
  reader.read(file);
  check_picture_file(reader, file);
  return file;
}

std::vector<std::string> read_picture_files(const FieldReader& reader) {
  std::vector<std::string> files;
  reader.read(files);
  // The first bad name stops the read; an empty list passes and comes back empty.
  for (const auto& file : files) check_picture_file(reader, file);
  return files;
}

void Picture::draw(DrawList& out) const {
  // The plain fill takes no angle, so a colour without an image still goes through the picture
  // command once it is turned.
  if (image.empty() && rotation == 0.0f)
    out.fill_rect(screen_rect(), color);
  else
    out.picture(screen_rect(), image, color, rotation, pivot);
}

void Picture::describe(TypeRegistry& types) {
  auto type = types.add<Picture>("Picture");
  describe_base(type);
  type.field("image", std::function<void(Picture&, const FieldReader&)>(
                          [](Picture& p, const FieldReader& r) { p.image = read_picture_file(r); }))
      .field("blocksPresses", &Picture::blocks_presses);
}

}  // namespace engine
