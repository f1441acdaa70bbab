/*
 * Reads atlases: JSON files that name a picture, perhaps a second one at twice the size, and the
 * rectangles of the frames within. read_atlas takes the picture sizes from the PNG headers without
 * decoding any pixels, then holds every frame against the size of the first picture, so an atlas
 * it returns has no frame outside it. What does not fit is thrown as an AtlasError that names the
 * atlas. atlas_file keeps what was read, so later requests for the same folder and name skip the
 * disk.
 */
#include "engine/render/atlas.h"

#include <array>
#include <fstream>
#include <iterator>

#include "engine/core/json_document.h"
#include "engine/platform/assets.h"
#include "engine/render/picture_levels.h"

namespace engine {

// An unknown name gives nullptr. The pointer leads into the frames map, so it must not outlive the
// atlas.
const AtlasFrame* Atlas::find(std::string_view frame) const {
  const auto it = frames.find(frame);
  return it == frames.end() ? nullptr : &it->second;
}

std::pair<int, int> png_size(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A PNG starts with an 8-byte signature, then the first chunk's length (4 bytes) and type (4),
  // then width and height (4 each): 24 in all. A shorter file fails the read below and is reported
  // as unreadable.
  std::array<unsigned char, 24> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
    throw AtlasError("the picture '" + file.string() + "' cannot be read; run python3 scripts/make_art");
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), header.begin()) || header[12] != 'I' || header[15] != 'R')
    throw AtlasError("the picture '" + file.string() + "' is not a PNG file; run python3 scripts/make_art");
  // PNG numbers have their highest byte first: 00 00 04 00 is 4 * 256 = 1024. The top byte is
  // shifted as unsigned because a value of 128 or more would not fit an int after the shift by 24.
  auto be32 = [&](int at) {
    return static_cast<int>((static_cast<unsigned>(header[at]) << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                            header[at + 3]);
  };
  return {be32(16), be32(20)};
}

namespace {
// The upper limit also keeps the sums x + w and y + h in read_atlas at 2,000,000 or less, far from
// overflowing an int.
int whole(JsonValue v, const std::string& what) {
  if (!v.is_number_integer() || v.integer() < 0 || v.integer() > 1'000'000)
    throw AtlasError(what + " expects whole pixels from 0");
  return static_cast<int>(v.integer());
}

std::string text_member(JsonValue root, std::string_view key, const std::string& file) {
  const auto v = root.find(key);
  if (!v || !v->is_string())
    throw AtlasError("the atlas '" + file + "' has no \"" + std::string(key) + "\" picture file");
  return std::string(v->text());
}
}  // namespace

Atlas read_atlas(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AtlasError("the atlas '" + name + "' cannot be read; run python3 scripts/make_art");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Parsing inside a lambda lets the document be const while a parser's exception still becomes an
  // AtlasError with the file's name.
  const JsonDocument doc = [&] {
    try {
      return JsonDocument::parse(std::move(text), {64, 10'000'000});
    } catch (const std::exception& error) {
      throw AtlasError("the atlas '" + name + "' is not JSON: " + error.what());
    }
  }();
  const JsonValue root = doc.root();
  if (!root.is_object()) throw AtlasError("the atlas '" + name + "' is not a JSON object");
  Atlas atlas;
  atlas.picture = text_member(root, "picture", name);
  if (root.contains("picture2x")) atlas.picture_2x = text_member(root, "picture2x", name);
  // The side limit applies to the picture's real pixels; only the result is divided by scale. A
  // 2048 px wide picture2x therefore comes back as 1024, ready to compare with the plain one.
  const auto size_of = [&](const std::string& picture, int scale) {
    const auto [w, h] = [&] {
      try {
        return png_size(file.parent_path() / picture);
      } catch (const AtlasError& error) {
        throw AtlasError("the atlas '" + name + "': " + error.what());
      }
    }();
    if (w > kMaxPictureSide || h > kMaxPictureSide)
      throw AtlasError("the atlas '" + name + "': its picture '" + picture + "' is " + std::to_string(w) + "x" +
                       std::to_string(h) + " px, over " + std::to_string(kMaxPictureSide) + " a side; split the atlas");
    return std::pair{w / scale, h / scale};
  };
  // This size has to be known first: the double-size picture and the frames are all checked
  // against it.
  std::tie(atlas.width, atlas.height) = size_of(atlas.picture, 1);
  // An odd side has no whole half, so such an atlas gets no half-size picture.
  if (atlas.width % 2 == 0 && atlas.height % 2 == 0) atlas.picture_half = half_size_picture(atlas.picture);
  if (!atlas.picture_2x.empty() && size_of(atlas.picture_2x, 2) != std::pair{atlas.width, atlas.height})
    throw AtlasError("the atlas '" + name + "': '" + atlas.picture_2x + "' is not twice the size of '" + atlas.picture +
                     "'; run python3 scripts/make_art");
  const auto frames = root.find("frames");
  if (!frames || !frames->is_object()) throw AtlasError("the atlas '" + name + "' has no \"frames\" object");
  for (const auto& [key, rect] : frames->items()) {
    const std::string where = "the atlas '" + name + "': frame '" + std::string(key) + "'";
    if (!rect.is_array() || rect.size() != 4) throw AtlasError(where + " expects [x, y, w, h]");
    const AtlasFrame f{whole(rect[0], where), whole(rect[1], where), whole(rect[2], where), whole(rect[3], where)};
    // A frame may touch the edge: in a picture 256 wide, x 192 with w 64 ends at 256 and passes,
    // while x 193 does not. Empty frames are refused.
    if (f.w == 0 || f.h == 0 || f.x + f.w > atlas.width || f.y + f.h > atlas.height)
      throw AtlasError(where + " [" + std::to_string(f.x) + ", " + std::to_string(f.y) + ", " + std::to_string(f.w) +
                       ", " + std::to_string(f.h) + "] lies outside its picture '" + atlas.picture + "' (" +
                       std::to_string(atlas.width) + "x" + std::to_string(atlas.height) +
                       "); run python3 scripts/make_art");
    atlas.frames.emplace(std::string(key), f);
  }
  return atlas;
}

const Atlas& atlas_file(const std::string& file) {
  // Kept by assets folder (tests point it elsewhere) and name, found without
  // making a path: a scene names an atlas for each of its sprites.
  static std::map<std::filesystem::path::string_type, std::map<std::string, Atlas, std::less<>>, std::less<>> read;
  // Changing the assets folder selects another inner map, so atlases of the same name in two
  // folders stay apart.
  auto& in_folder = read[assets_dir().native()];
  if (const auto it = in_folder.find(file); it != in_folder.end()) return it->second;
  // read_atlas runs before anything is stored, so a read that throws leaves no entry and the next
  // call tries again. Map entries stay where they are as others are added, which keeps the
  // returned references valid.
  return in_folder.emplace(file, read_atlas(asset_file("pictures", file))).first->second;
}

}  // namespace engine
