// Reading a Tiled JSON map into a scene; see map_file.h for how a map's
// layers, objects and properties become objects and components.

#include "engine/core/map_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_file.h"

namespace engine {

namespace {

// The largest coordinate a map may hold: scene files' numbers are at most
// 1e6 metres.
constexpr double kMapCoordinateLimit = 1e6 * kMapPixelsPerMetre;
// Tiled keeps a tile's flips in the top bits of its id; the fourth (a
// hexagonal map's turn) is not drawn.
constexpr std::uint32_t kTileFlipBits = 0xF0000000u;
// read_tiles ends the load on a tile with this bit, while the other three bits of kTileFlipBits
// stay in the cell for whoever draws it.
constexpr std::uint32_t kTileHexagonalTurn = 0x10000000u;
// The most tiles a layer holds (a town of 4 km by 4 km in 4 m tiles).
constexpr std::int64_t kMaxTiles = 1'000'000;
// A map's texts: long enough for such a layer's tiles in base64 (four bytes
// a tile), a scene file's limit for its names.
constexpr std::size_t kMapTextBytes = kMaxTiles * 16 / 3 + 4;

// One tileset of the map. It owns the ids from `first` up to, but not including, `first + count`:
// with first 65 and count 64 these are 65 to 128. `where` starts with the map's file name and ":
// ", a prefix read_tiles cuts off by its length when it puts the text inside another message, so
// both must keep that form.
struct Tileset {
  std::int64_t first = 1;
  std::int64_t count = 0;
  std::string name;  // its "name"
  std::string file;  // its .tsj file, empty when the map holds it
  std::string where;
  std::int64_t tile_width = 0, tile_height = 0;
};

// Tiled's base64 tile data (uncompressed): four bytes a tile, little-endian,
// decoded into `tiles`; false when it is not such data.
bool decode_base64_tiles(std::string_view text, std::vector<std::uint32_t>& tiles) {
  // Built once, on the first call. A byte that is no base64 digit maps to -1, which the loops
  // below use as their sign of bad data.
  static const auto kValue = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    const std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < digits.size(); ++i)
      v[static_cast<unsigned char>(digits[i])] = static_cast<std::int8_t>(i);
    return v;
  }();
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // Four bytes a tile: 16 digits for 3 tiles; what is left over holds 0, 1 or 2 tiles.
  if (text.size() % 16 != 0 && text.size() % 16 != 6 && text.size() % 16 != 11) return false;
  // The division drops the bits left over at the end: 6 digits give 18 / 16 = 1 tile, 11 give 33 /
  // 16 = 2, and 22 give 66 / 16 = 4. The zeros matter, because the tail loop ORs its bytes into
  // them.
  tiles.assign(text.size() * 3 / 16, 0);
  const auto* digit = reinterpret_cast<const unsigned char*>(text.data());
  // Four digits give three bytes; a digit outside the alphabet sets `stray` negative.
  int stray = 0;
  // Digits are 0 to 63, so ORing them into `stray` leaves its sign alone, while a single -1 makes
  // it negative for good. That lets the main loop run without a test per digit. The mask keeps a
  // -1 from spilling over the digits already in `bits`.
  const auto group = [&](std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::int8_t v = kValue[digit[at + k]];
      stray |= v;
      bits = bits << 6 | (static_cast<std::uint32_t>(v) & 0x3F);
    }
    return bits;
  };
  std::size_t i = 0, t = 0;
  // Three tiles a step: the twelve bytes of four groups.
  for (; i + 16 <= text.size(); i += 16, t += 3) {
    // Each group holds three bytes with the first one highest, so byte n sits in group n / 3. For
    // n = 4 that is g[1] shifted right by 8, its middle byte.
    const std::uint32_t g[4] = {group(i), group(i + 4), group(i + 8), group(i + 12)};
    const auto b = [&](int n) { return g[n / 3] >> (16 - 8 * (n % 3)) & 0xFF; };
    // The first byte is the lowest of the tile. The text AQAAAAIAAAADAAAA, for example, comes out
    // as the tiles 1, 2 and 3.
    tiles[t] = b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
    tiles[t + 1] = b(4) | b(5) << 8 | b(6) << 16 | b(7) << 24;
    tiles[t + 2] = b(8) | b(9) << 8 | b(10) << 16 | b(11) << 24;
  }
  // The loop above only noted bad digits, so the tiles it wrote mean nothing until this test has
  // passed.
  if (stray < 0) return false;
  // The last one or two tiles: six digits give four bytes, eleven give eight.
  std::uint32_t bits = 0;
  int held = 0, byte = 0;
  // `held` counts the bits in `bits` that have not been written yet, and a byte goes out once
  // there are eight. Six digits bring 36 bits, which is four bytes with 4 bits dropped; eleven
  // bring 66, which is eight bytes with 2 dropped. Older bits simply leave at the top of `bits`.
  for (; i < text.size(); ++i) {
    const std::int8_t v = kValue[digit[i]];
    if (v < 0) return false;
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      tiles[t] |= (bits >> held & 0xFF) << (8 * byte);
      if (++byte == 4) {
        byte = 0;
        ++t;
      }
    }
  }
  return byte == 0;
}

// The members of a map's layer or object the reader takes, in one pass.
struct Members {
  // The values are only sorted into place here, not checked, so a reader must test the kind before
  // use. A value that is no object has no items and leaves every field empty. Should an item hold
  // both "layers" and "objects", the latter is kept, since keys arrive sorted.
  explicit Members(JsonValue v) {
    for (const auto& [key, value] : v.items()) {
      if (key == "name")
        name = value;
      else if (key == "id")
        id = value;
      else if (key == "type")
        type = value;
      else if (key == "x")
        x = value;
      else if (key == "y")
        y = value;
      else if (key == "offsetx")
        offsetx = value;
      else if (key == "offsety")
        offsety = value;
      else if (key == "rotation")
        rotation = value;
      else if (key == "properties")
        properties = value;
      else if (key == "polyline")
        polyline = value;
      else if (key == "layers" || key == "objects")
        list = value;
      else if (key == "gid")
        gid = value;
      else if (key == "polygon")
        polygon = value;
      else if (key == "width")
        width = value;
      else if (key == "height")
        height = value;
      else if (key == "point")
        point = value;
    }
  }
  // Handles into the parsed document, empty for a missing key; they hold good only while that
  // document lives.
  std::optional<JsonValue> name, id, type, x, y, offsetx, offsety, rotation, properties, polyline, list, gid, polygon,
      width, height, point;
};

// Map pixels, y down.
struct Pixels {
  double x = 0, y = 0;
};

// `p` turned `degrees` clockwise on the map (y down), as Tiled turns an object
// about its x and y. Quarter turns are exact, so a rectangle's corner read
// back gives the centre it was written from.
Pixels turned(Pixels p, double degrees) {
  // At 90 degrees c is 0 and s is 1, so the point (4, 2) becomes (-2, 4): what lay to the right
  // now lies below, which is clockwise with y down.
  double c = 1, s = 0;
  const double quarters = degrees / 90.0;
  // The size test comes before the cast to long long below, which is defined only for values that
  // fit.
  if (quarters == std::floor(quarters) && std::abs(quarters) < 1e9) {
    static constexpr double kCos[] = {1, 0, -1, 0};
    static constexpr double kSin[] = {0, 1, 0, -1};
    // The remainder of a negative number is negative or zero in C++, so 4 is added before the
    // second remainder: -90 degrees is quarter -1 and picks index 3.
    const auto k = static_cast<std::size_t>(((static_cast<long long>(quarters) % 4) + 4) % 4);
    c = kCos[k];
    s = kSin[k];
  } else {
    // std::cos and std::sin are close but not exact at quarter turns, so only the other angles
    // come here.
    const double r = degrees * 3.14159265358979323846 / 180.0;
    c = std::cos(r);
    s = std::sin(r);
  }
  // No turn, or a whole number of full turns, gives the point back bit for bit.
  if (s == 0 && c == 1) return p;
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// A number as the scene files' JSON holds it, in full: the scene's own number
// reader then makes the same float of it as of the text Tiled wrote.
std::string json_number(double v) {
  // Seventeen significant digits are enough to read the same double back. The longest such text
  // has 24 characters, so 32 hold it with its end mark.
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Metres in the scene (y up) from map pixels.
std::string metres(Pixels p) {
  // 0 - y keeps a zero from turning into -0.
  return "[" + json_number(p.x / kMapPixelsPerMetre) + ", " + json_number(0.0 - p.y / kMapPixelsPerMetre) + "]";
}

// These names are more than message text: outline_fields passes them on as the key to
// outline_points, which asks for three points instead of two when the key is exactly "polygon".
const char* outline_name(MapOutline outline) {
  switch (outline) {
    case MapOutline::Rectangle:
      return "rectangle";
    case MapOutline::Polygon:
      return "polygon";
    case MapOutline::Polyline:
      return "polyline";
  }
  return "outline";
}

// What the lines of a map give one component of the object they lie in.
struct LineFeed {
  // Set by read_line when it makes the feed, and add_components follows it without a null test.
  // One object has at most one feed per type.
  const TypeInfo* type = nullptr;
  std::string line;  // the first line, for messages
  std::string line_class;
  // Each field with its items joined by ", ".
  std::vector<std::pair<std::string, std::string>> fields;
  // Why the object it lies in is not a layer of lines only.
  std::string note;

  // Items keep the order in which the lines are read. Two points added to one field make the text
  // "[0, 0], [4, 0]", which becomes a list only when json() puts brackets around it.
  void add(const std::string& field, const std::string& item) {
    auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == field; });
    if (it == fields.end()) {
      fields.emplace_back(field, item);
    } else {
      it->second += ", ";
      it->second += item;
    }
  }
  // Every field comes out as a list, even with a single item. A text longer than the opening brace
  // means a field was already written and a comma is due.
  std::string json() const {
    std::string text = "{";
    for (const auto& [field, items] : fields)
      text += (text.size() > 1 ? ", " : "") + map_literal(field) + ": [" + items + "]";
    return text + "}";
  }
};

// Reads one map, from the top down. Tilesets and grid come first, because tile layers are checked
// against them. For the map, and for each group or object layer, the order is: make the object,
// gather the lines lying in it, add its components with those lines, then read the children. Lines
// are therefore used up before the walk reaches them, and read_layer and read_object pass over
// them. Anything wrong ends the load with a SceneLoadError that names the place.
class MapReader {
 public:
  // Origins point to the file name instead of copying it, and the builder remembers them beyond
  // this reader, so the builder holds the name too. file_ is declared before builder_ and so is
  // set first, which is why it is made from the parameter and not from the member.
  MapReader(const std::filesystem::path& file, MapBuilder& builder)
      : path_(file),
        file_(builder.remember_file(file.string())),
        builder_(builder),
        lines_(builder.types().map_lines()) {}

  Object& read(std::string name, Object* parent) {
    // What follows works with handles and text views into this document, and remembered origins
    // hold its names, so the builder keeps it rather than this call.
    const JsonValue root = builder_.keep(
        read_scene_json(path_, "cannot open the map; check that it exists under assets/maps", kMapTextBytes));
    const auto type = root.find("type");
    if (!root.is_object() || !type || !type->is_string() || type->text() != "map")
      throw SceneLoadError(file_ + ": expects a Tiled map ({\"type\": \"map\", ...}); save it from Tiled as JSON");
    // Both must run before any layer is read: read_tiles and known_tile look into tilesets_, and
    // read_tiles compares each layer with the grid.
    read_tilesets(root);
    read_grid(root);
    Object& o = builder_.make_object(parent, std::move(name));
    // The map itself has no id in this sense; -1 is passed, and the origin's text leaves the
    // number out for the kind "map".
    const MapObjectOrigin& origin = builder_.remember({file_, "map", -1, {}, &o});
    const auto list = root.find("properties");
    Properties props = properties(list, origin, true);
    if (props.rotation) o.local().rotation = *props.rotation;
    apply(o, props, origin);
    const auto layers = root.find("layers");
    if (!layers || !layers->is_array()) throw SceneLoadError(origin.text() + ": 'layers' expects a list of layers");
    std::vector<LineFeed> feeds;
    // The map lies at pixel (0, 0), so its line layers start from there. Only layers made of
    // nothing but lines feed the map; lines in any other layer feed that layer.
    collect_lines(*layers, true, {}, feeds);
    add_components(o, props, origin, feeds);
    // The children come after the map's own components have been added, the same order read_layer
    // keeps.
    for (const JsonValue layer : *layers) read_layer(layer, o, {});
    return o;
  }

 private:
  // What a property list says, checked but not yet applied. The views and values point into the
  // kept document. For layers and the map `first` comes from the property "class"; for an object
  // read_object fills it from the object's own class.
  struct Properties {
    std::optional<bool> active;
    std::optional<std::string_view> tag;
    std::optional<float> rotation;
    std::string_view first;                                          // the class: the components that come first
    std::vector<std::pair<std::string_view, JsonValue>> components;  // class properties, in order
  };

  // Takes the place as an object, so its text is put together only when a load really fails. It
  // does not return, so callers go on as if their test had held.
  [[noreturn]] void fail(const SceneContext& where, const std::string& message) const {
    throw SceneLoadError(where.text() + ": " + message);
  }

  // Used for sizes and degrees as well as coordinates, so the limit covers them too; the limit
  // itself is still accepted. Whole numbers too large for 64 bits arrive held at the nearest end
  // and fail here like other large ones.
  double number(JsonValue v, const SceneContext& where, std::string_view key) const {
    if (!v.is_number() || !std::isfinite(v.number()) || std::abs(v.number()) > kMapCoordinateLimit)
      fail(where,
           "'" + std::string(key) + "' expects a number of at most " + std::to_string(long(kMapCoordinateLimit)));
    return v.number();
  }

  // Gives -1 for a missing or non-integer id. Messages print any negative id as "without an id",
  // so a bad id alone does not stop a load.
  static std::int64_t id_of(const Members& m) { return m.id && m.id->is_number_integer() ? m.id->integer() : -1; }

  // The view points into the document and is not a copy. '/' is refused because object paths, such
  // as the one a line's "gate" names, use it to part the names.
  std::string_view name_of(const Members& m, std::string_view kind) const {
    const auto what = [&] {
      const std::int64_t id = id_of(m);
      return file_ + ": " + std::string(kind) + " " + (id < 0 ? std::string("without an id") : std::to_string(id));
    };
    if (!m.name || !m.name->is_string() || m.name->text().empty())
      throw SceneLoadError(what() + ": every layer and object needs a non-empty name");
    if (m.name->text().size() > kSceneTextBytes)
      throw SceneLoadError(what() + ": a name is at most " + std::to_string(kSceneTextBytes) + " bytes long");
    if (m.name->text().find('/') != std::string_view::npos)
      throw SceneLoadError(what() + " '" + std::string(m.name->text()) + "': a name may not contain '/'");
    return m.name->text();
  }

  // Keeps the tilesets in the map's order, which counts: tileset_of returns the first one that
  // holds an id.
  void read_tilesets(JsonValue root) {
    const auto sets = root.find("tilesets");
    if (!sets) return;
    if (!sets->is_array()) throw SceneLoadError(file_ + ": 'tilesets' expects a list");
    for (const JsonValue set : *sets) {
      const auto first = set.find("firstgid");
      if (!set.is_object() || !first || !first->is_number_integer() || first->integer() < 1)
        throw SceneLoadError(file_ + ": every tileset needs a whole-number \"firstgid\" of at least 1");
      Tileset t{first->integer(), 0, {}, {}, {}, 0, 0};
      // A tileset held in the map describes itself; one with a "source" is described by its own
      // file instead. "firstgid" is taken from the map in both cases, since it says where this map
      // starts the tileset's ids.
      JsonValue desc = set;
      std::string where = file_ + ": tileset at firstgid " + std::to_string(t.first);
      std::filesystem::path dir = path_.parent_path();
      if (const auto source = set.find("source")) {
        if (!source->is_string()) throw SceneLoadError(where + ": 'source' expects a file name");
        const std::filesystem::path tsj = dir / std::string(source->text());
        where = file_ + ": tileset '" + std::string(source->text()) + "'";
        t.file = tsj.string();
        desc = builder_.keep(read_scene_json(
            tsj, "cannot open the tileset the map " + file_ + " names; keep it beside the map or fix 'source'"));
        // The picture's name is relative to the file that states it, so from here on it is looked
        // up beside the tileset and not beside the map.
        dir = tsj.parent_path();
      }
      const auto count = desc.find("tilecount");
      if (!desc.is_object() || !count || !count->is_number_integer() || count->integer() < 0)
        throw SceneLoadError(where + ": expects a Tiled tileset with a whole-number \"tilecount\"");
      if (const auto image = desc.find("image")) {
        // Only the file's existence is tested; the picture is not opened. With the error code a
        // path that cannot be examined counts as missing instead of throwing a filesystem error
        // without the tileset's name.
        std::error_code ec;
        if (!image->is_string() || !std::filesystem::is_regular_file(dir / std::string(image->text()), ec))
          throw SceneLoadError(where + ": its picture '" + (image->is_string() ? std::string(image->text()) : "") +
                               "' is missing; keep it beside the tileset");
      }
      t.count = count->integer();
      const auto name = desc.find("name");
      const auto tw = desc.find("tilewidth");
      const auto th = desc.find("tileheight");
      if (!name || !name->is_string() || !tw || !tw->is_number_integer() || !th || !th->is_number_integer())
        throw SceneLoadError(where + ": expects a Tiled tileset with \"name\", \"tilewidth\" and \"tileheight\"");
      t.name = name->text();
      t.tile_width = tw->integer();
      t.tile_height = th->integer();
      t.where = where;
      tilesets_.push_back(std::move(t));
    }
  }

  // A missing or non-integer size becomes -1 without an error, because a map without tile layers
  // does not need one. read_tiles is where the values are judged.
  void read_grid(JsonValue root) {
    auto whole = [&](std::string_view key) -> std::int64_t {
      const auto v = root.find(key);
      return v && v->is_number_integer() ? v->integer() : -1;
    };
    map_columns_ = whole("width");
    map_rows_ = whole("height");
    tile_width_ = whole("tilewidth");
    tile_height_ = whole("tileheight");
    if (const auto infinite = root.find("infinite"); infinite && infinite->is_boolean())
      infinite_ = infinite->boolean();
  }

  // A tile layer's grid, checked against the map and its tileset.
  MapTiles read_tiles(JsonValue layer, const MapObjectOrigin& origin) const {
    const std::string where = origin.text();
    // Either sign is enough: the map's own flag, or a layer that stores its tiles in chunks.
    if (infinite_ || layer.find("chunks"))
      throw SceneLoadError(where +
                           ": tiles of an infinite map are not read; untick 'Infinite' in the map's properties");
    const auto width = layer.find("width");
    const auto height = layer.find("height");
    if (!width || !width->is_number_integer() || !height || !height->is_number_integer())
      throw SceneLoadError(where + ": a tile layer needs a whole-number \"width\" and \"height\"");
    const std::int64_t columns = width->integer(), rows = height->integer();
    const auto size = [](std::int64_t w, std::int64_t h) { return std::to_string(w) + "x" + std::to_string(h); };
    // A map without a size stands at -1 here. A layer that says -1 as well gets past this test and
    // is stopped by the range test after it.
    if (columns != map_columns_ || rows != map_rows_)
      throw SceneLoadError(where + ": a tile layer of " + size(columns, rows) + " tiles in a map of " +
                           size(map_columns_, map_rows_) + "; a layer is as large as its map (resize it in Tiled)");
    if (columns < 1 || rows < 1 || columns * rows > kMaxTiles)
      throw SceneLoadError(where + ": expects from 1 to " + std::to_string(kMaxTiles) + " tiles");
    if (tile_width_ < 1 || tile_width_ != tile_height_)
      throw SceneLoadError(where + ": expects the map's tiles square (\"tilewidth\" and \"tileheight\" the same)");
    MapTiles tiles;
    // The ids are read straight into the result and renumbered there later, so a layer's tiles are
    // held once.
    std::vector<std::uint32_t>& ids = tiles.cells;
    const auto encoding = layer.find("encoding");
    const auto data = layer.find("data");
    if (encoding && encoding->is_string() && encoding->text() == "base64") {
      // An empty "compression" counts as none, so only a named method, or a value that is no
      // string, is refused.
      if (const auto c = layer.find("compression"); c && !(c->is_string() && c->text().empty()))
        throw SceneLoadError(where +
                             ": compressed tile data is not read; set the layer's format to CSV or Base64 "
                             "(uncompressed) in Tiled");
      if (!data || !data->is_string() || !decode_base64_tiles(data->text(), ids))
        throw SceneLoadError(where + ": \"data\" expects base64 text of four bytes a tile");
    } else if (!encoding || (encoding->is_string() && encoding->text() == "csv")) {
      if (!data || !data->is_array()) throw SceneLoadError(where + ": a tile layer needs a \"data\" list of tile ids");
      ids.reserve(data->size());
      for (const JsonValue tile : *data) {
        // -1 stands for an entry that is no whole number, so one range test refuses both cases.
        // The upper end is the full 32 bits because flips sit at the top: 2147483649 is
        // 0x80000001, tile 1 with the highest flip bit set. The list's size so far is also the
        // index of the tile named in the message.
        const std::int64_t id = tile.is_number_integer() ? tile.integer() : -1;
        if (id < 0 || id > 0xFFFFFFFFll)
          throw SceneLoadError(where + ": tile " + std::to_string(ids.size()) + " of \"data\" expects a tile id");
        ids.push_back(static_cast<std::uint32_t>(id));
      }
    } else {
      throw SceneLoadError(where +
                           ": tile data is read as CSV or base64; set the layer's format to one of them in Tiled");
    }
    // Needed for both formats: the base64 reader checks that its text makes whole tiles, not how
    // many the layer should have.
    if (static_cast<std::int64_t>(ids.size()) != columns * rows)
      throw SceneLoadError(where + ": holds " + std::to_string(ids.size()) + " tile ids; a layer of " +
                           size(columns, rows) + " tiles expects " + std::to_string(columns * rows));
    tiles.columns = static_cast<int>(columns);
    tiles.rows = static_cast<int>(rows);
    tiles.tile_size = static_cast<float>(static_cast<double>(tile_width_) / kMapPixelsPerMetre);
    // Each id becomes its tile's number in its tileset, in place.
    const Tileset* set = nullptr;
    // tileset_of picks the first tileset that holds an id. Testing ids against `set` alone gives
    // the same answer only if no earlier tileset claims some of them, and this flag records that.
    bool set_alone = false;  // no tileset before it holds its ids too
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // Tiles run row by row, so with 10 columns index 23 is column 3, row 2. The text is made
      // only for a message.
      const auto at = [&] {
        return " at column " + std::to_string(static_cast<std::int64_t>(i) % columns) + ", row " +
               std::to_string(static_cast<std::int64_t>(i) / columns);
      };
      const std::uint32_t flips = ids[i] & kTileFlipBits;
      const std::int64_t gid = ids[i] & ~kTileFlipBits;
      // Id 0 is an empty cell and stays as it is. Real tiles are renumbered from 1, so a 0 below
      // the flip bits still means no tile in the result.
      if (gid == 0) continue;
      // The layer's tileset, once its first tile has found it.
      if (set_alone && (flips & kTileHexagonalTurn) == 0 && gid >= set->first && gid < set->first + set->count) {
        // With a first id of 65, id 70 becomes tile 6; the flips are put back on top unchanged.
        ids[i] = flips | static_cast<std::uint32_t>(gid - set->first + 1);
        continue;
      }
      if ((flips & kTileHexagonalTurn) != 0)
        throw SceneLoadError(where + ": tile" + at() +
                             " is turned as on a hexagonal map; flip it or rotate it by 90 degrees instead");
      // The slow way: taken for the first tile, and for every tile when an earlier tileset shares
      // ids with this one.
      const Tileset* in = tileset_of(gid);
      if (in == nullptr)
        throw SceneLoadError(where + ": tile id " + std::to_string(gid) + at() +
                             " is outside every tileset of the map; draw it from the map's tilesets");
      // Comparing addresses is enough, as tilesets_ no longer changes once the layers are being
      // read.
      if (set != nullptr && in != set)
        throw SceneLoadError(where + ": tile" + at() + " comes from " + in->where.substr(file_.size() + 2) +
                             " and others from " + set->where.substr(file_.size() + 2) +
                             "; a layer draws from one tileset: put the others' tiles on a layer of their own");
      if (set == nullptr) {
        set = in;
        // Only the tilesets before `in` are tested, as a later one cannot win in tileset_of. The
        // ranges exclude their ends: 1 to 100 and 51 to 150 overlap, while 1 to 50 and 51 to 150
        // do not.
        set_alone = std::none_of(tilesets_.data(), in, [&](const Tileset& t) {
          return t.first < in->first + in->count && in->first < t.first + t.count;
        });
        // Tested once, when the layer's tileset is found; the other tiles must come from the same
        // one anyway.
        if (in->tile_width != tile_width_ || in->tile_height != tile_height_)
          throw SceneLoadError(where + ": " + in->where.substr(file_.size() + 2) + " has tiles of " +
                               size(in->tile_width, in->tile_height) + " pixels in a map of " +
                               size(tile_width_, tile_height_) + "; make them the same");
      }
      ids[i] = flips | static_cast<std::uint32_t>(gid - in->first + 1);
    }
    // A layer of empty cells finds no tileset and leaves both names unset.
    if (set != nullptr) {
      tiles.tileset = set->name;
      tiles.tileset_file = set->file;
    }
    return tiles;
  }

  // The pointer leads into tilesets_; null means that no tileset holds the id. Callers take the
  // flip bits off first.
  const Tileset* tileset_of(std::int64_t gid) const {
    for (const Tileset& t : tilesets_)
      if (gid >= t.first && gid < t.first + t.count) return &t;
    return nullptr;
  }

  // An object's tile id carries flips like a layer's: 2147483653 is 0x80000005 and is looked up as
  // 5.
  bool known_tile(std::int64_t id) const {
    return tileset_of(static_cast<std::uint32_t>(id) & ~kTileFlipBits) != nullptr;
  }

  // `layer` is true for the map and its layers, which may also have "rotation" and "class"; an
  // object has its own members for these. A name outside the known ones ends the load, so a
  // misspelt property does not go unnoticed.
  Properties properties(std::optional<JsonValue> list, const SceneContext& where, bool layer) const {
    Properties p;
    if (!list) return p;
    if (!list->is_array()) fail(where, "'properties' expects a list");
    for (const JsonValue prop : *list) {
      if (!prop.is_object()) fail(where, "every property needs \"name\", \"type\" and \"value\"");
      std::optional<JsonValue> name, type, value;
      for (const auto& [key, v] : prop.items()) {
        if (key == "name")
          name = v;
        else if (key == "type")
          type = v;
        else if (key == "value")
          value = v;
      }
      if (!name || !name->is_string() || !type || !type->is_string() || !value)
        fail(where, "every property needs \"name\", \"type\" and \"value\"");
      const std::string_view key = name->text();
      const std::string_view kind = type->text();
      auto expect = [&](bool ok, const std::string& what) {
        if (!ok) fail(where, "property '" + std::string(key) + "' expects " + what);
      };
      // Tested before the names, so a class property called "active" or "tag" is a component and
      // not the setting. The property's name, not its custom type in Tiled, says which component
      // it is.
      if (kind == "class") {
        expect(value->is_object(), "the fields of component '" + std::string(key) + "' as a class value");
        p.components.emplace_back(key, *value);
      } else if (key == "active") {
        expect(kind == "bool" && value->is_boolean(), "a bool (true or false)");
        p.active = value->boolean();
      } else if (key == "tag") {
        expect(kind == "string" && value->is_string(), "a string");
        p.tag = value->text();
      } else if (layer && key == "rotation") {
        expect((kind == "float" || kind == "int") && value->is_number(), "a float (degrees clockwise)");
        // Clockwise, as Tiled turns objects; the scene turns counter-clockwise.
        p.rotation = static_cast<float>(0.0 - number(*value, where, key));
      } else if (layer && key == "class") {
        expect(kind == "string" && value->is_string(), "a string naming the first component");
        p.first = value->text();
      } else {
        fail(where, "unknown property '" + std::string(key) + "' (" +
                        (layer ? "a layer has active, tag, rotation, class" : "an object has active, tag") +
                        " and one class property per component, named after its type)");
      }
    }
    return p;
  }

  // Sets only what the map states, leaving the object's defaults otherwise. Rotation is left to
  // the callers, since layers take it from a property and objects from their own member.
  void apply(Object& o, const Properties& p, const SceneContext&) const {
    if (p.tag) o.set_tag(std::string(*p.tag));
    if (p.active) o.set_active(*p.active);
  }

  // `outline`: the fields the map draws for the component, as JSON.
  void add_component(Object& o, std::string_view type_name, std::optional<JsonValue> fields, const std::string& what,
                     const MapObjectOrigin& origin, const std::string& outline = {}) {
    const TypeInfo* type = builder_.find_type(type_name);
    if (type == nullptr)
      fail(origin, "unknown " + what + " '" + std::string(type_name) + "'; it names a component type");
    if (!fields) {
      // A component without fields gets an empty object rather than nothing. It is parsed at most
      // once per map and kept by the builder like the other documents.
      if (!empty_) empty_ = builder_.keep(JsonDocument::parse("{}"));
      fields = *empty_;
    }
    std::optional<JsonValue> outline_fields;
    if (!outline.empty()) {
      try {
        // The drawn fields were put together as text by this reader; parsing them gives the
        // builder JSON values of the same form as the typed ones.
        outline_fields = builder_.keep(JsonDocument::parse(outline, {.nesting = 64, .text_bytes = 10000}));
      } catch (const JsonSyntaxError& e) {
        fail(origin, "the fields the map draws for '" + type->name + "' do not read back (" + e.what() + ")");
      }
      // A field has one source. If the designer typed a value for a field the outline or a line
      // also gives, the load stops instead of silently preferring one.
      for (const auto& [field, value] : outline_fields->items())
        if (fields->contains(field))
          fail(origin, "property '" + type->name + "' sets field '" + std::string(field) +
                           "', which the map draws (the object's outline or a line in it); keep one of them");
    }
    builder_.add_map_component(o, *type, *fields, outline_fields, origin);
  }

  // `feeds`: what lines in the object give its components; `shape`: the
  // fields the object's own outline gives its first component.
  void add_components(Object& o, const Properties& p, const MapObjectOrigin& origin,
                      const std::vector<LineFeed>& feeds = {}, const std::string& shape = {}) {
    // `fed` marks the feeds whose component turned up, so the leftovers can be reported at the
    // end.
    std::vector<bool> fed(feeds.size(), false);
    bool first = true;
    auto add = [&](std::string_view type_name, std::optional<JsonValue> fields, const std::string& what) {
      std::string outline;
      // The shape belongs to the first component added and to no other. A feed would replace it,
      // but the two do not meet: read_object passes a shape and no feeds, the layers and the map
      // pass feeds and no shape.
      if (first) outline = shape;
      first = false;
      for (std::size_t i = 0; i < feeds.size(); ++i) {
        if (feeds[i].type->name != type_name) continue;
        fed[i] = true;
        outline = feeds[i].json();
      }
      add_component(o, type_name, fields, what, origin, outline);
    };
    // The class: the components that come first, in its order, split by spaces.
    std::vector<std::string_view> leading;
    // Empty parts are skipped, so extra spaces do no harm: "A  B" gives "A", then an empty part at
    // index 2, then "B". At the end find() returns npos, which std::min turns into the text's
    // length.
    for (std::size_t at = 0; at < p.first.size();) {
      const std::size_t end = std::min(p.first.find(' ', at), p.first.size());
      if (end > at) leading.push_back(p.first.substr(at, end - at));
      at = end + 1;
    }
    for (const std::string_view type : leading) {
      if (std::count(leading.begin(), leading.end(), type) > 1)
        fail(origin, "the class names '" + std::string(type) + "' twice; an object has one component of a type");
      // A class property named like the type brings its fields here. Without one the value stays
      // empty, and add_component fills in an empty object.
      std::optional<JsonValue> fields;
      for (const auto& [name, value] : p.components)
        if (name == type) fields = value;
      add(type, fields, "object class");
    }
    // The remaining class properties follow in the order of the list; those the class named were
    // added above and must not come twice.
    for (const auto& [name, value] : p.components)
      if (std::find(leading.begin(), leading.end(), name) == leading.end()) add(name, value, "class property");
    // A line that no component takes stops the load and is not dropped. The message starts from
    // the first line of the feed, as that is what has to be moved.
    for (std::size_t i = 0; i < feeds.size(); ++i)
      if (!fed[i])
        throw SceneLoadError(feeds[i].line + ": a " + feeds[i].line_class + " line gives the " + feeds[i].type->name +
                             " of the object it lies in, and " + origin.text() + " has none; give it a " +
                             feeds[i].type->name + " or move the line" + feeds[i].note);
  }

  // The class of an object that is a line feeding the object it lies in.
  std::pair<const TypeInfo*, const MapShapeInfo*> line_class(JsonValue object) const {
    const auto type = object.is_object() ? object.find("type") : std::nullopt;
    if (!type || !type->is_string() || type->text().empty()) return {nullptr, nullptr};
    // Callers test only the first pointer for null, and both are set or both null. An object whose
    // class is not in lines_ is an ordinary object.
    for (const auto& line : lines_)
      if (line.second->line_class == type->text()) return line;
    return {nullptr, nullptr};
  }

  // An object layer of lines only, which makes no object of its own.
  bool is_line_layer(JsonValue layer) const {
    // The layer must hold at least one object, all of them lines, and no "properties" member, not
    // even an empty list. If any of this fails, the layer becomes an object of its own and its
    // lines feed that object instead of the one above.
    const auto type = layer.is_object() ? layer.find("type") : std::nullopt;
    const auto objects = layer.is_object() ? layer.find("objects") : std::nullopt;
    if (!type || !type->is_string() || type->text() != "objectgroup" || !objects || !objects->is_array() ||
        objects->size() == 0 || layer.contains("properties"))
      return false;
    for (const JsonValue o : *objects)
      if (line_class(o).first == nullptr) return false;
    return true;
  }

  Pixels offset_of(const Members& m, const SceneContext& where) const {
    return {m.offsetx ? number(*m.offsetx, where, "offsetx") : 0, m.offsety ? number(*m.offsety, where, "offsety") : 0};
  }

  // The lines an object takes in: the objects of a line class in its object
  // list, or in its layers of lines only. `at`: where the list lies on the map.
  void collect_lines(JsonValue list, bool layers, Pixels at, std::vector<LineFeed>& feeds) const {
    // A value that is no list is passed over here because read() and read_layer() have already
    // refused it with a message of their own.
    if (!list.is_array()) return;
    for (const JsonValue item : list) {
      if (layers) {
        // Other layers are left out on purpose: they gather their own lines when read_layer comes
        // to them.
        if (!is_line_layer(item)) continue;
        const Members m(item);
        const MapObjectOrigin where(file_, "layer", id_of(m), name_of(m, "layer"), nullptr);
        const Pixels offset = offset_of(m, where);
        // is_line_layer has made sure that the object list exists. The layer's offset is added
        // because its lines belong to an object further up, and `false` keeps the call from going
        // deeper.
        collect_lines(*m.list, false, {at.x + offset.x, at.y + offset.y}, feeds);
        continue;
      }
      const auto [type, shape] = line_class(item);
      if (type != nullptr) read_line(item, *type, *shape, at, feeds);
    }
  }

  // Adds one line to the feed of its component type, making the feed if it is the first. Unlike a
  // polygon's points, a line's points are written in map coordinates, with the offsets, the line's
  // own position and its turn worked in.
  void read_line(JsonValue item, const TypeInfo& type, const MapShapeInfo& shape, Pixels at,
                 std::vector<LineFeed>& feeds) const {
    const Members m(item);
    const MapObjectOrigin where(file_, "object", id_of(m), name_of(m, "object"), nullptr);
    // The type can be read without a test, because line_class has just matched it as a string.
    const std::string line_class(m.type->text());
    if (!m.polyline)
      fail(where, "a " + line_class + " is a line; draw it with Tiled's polyline tool (it gives the " + shape.field +
                      " of the " + type.name + " of the object it lies in)");
    if (!m.x || !m.y) fail(where, "expects \"x\" and \"y\"");
    const Pixels origin{at.x + number(*m.x, where, "x"), at.y + number(*m.y, where, "y")};
    const double rotation = m.rotation ? number(*m.rotation, where, "rotation") : 0;
    std::optional<std::string_view> gate;
    if (m.properties) {
      if (!m.properties->is_array()) fail(where, "'properties' expects a list");
      // "gate" is the only property a line can have, and only where its shape names a gate field.
      // A property without a proper name has an empty key here and is refused as unknown.
      for (const JsonValue prop : *m.properties) {
        const auto name = prop.is_object() ? prop.find("name") : std::nullopt;
        const auto kind = prop.is_object() ? prop.find("type") : std::nullopt;
        const auto value = prop.is_object() ? prop.find("value") : std::nullopt;
        const std::string key = name && name->is_string() ? std::string(name->text()) : std::string();
        if (key != "gate" || shape.gate_field.empty())
          fail(where, "unknown property '" + key + "' (a " + line_class + " line has " +
                          (shape.gate_field.empty() ? std::string("no properties") : std::string("gate")) + ")");
        if (!kind || !kind->is_string() || kind->text() != "string" || !value || !value->is_string() ||
            value->text().empty())
          fail(where,
               "property 'gate' expects a string: the path of the object that opens the road while shown, "
               "such as \"Town/Drawbridge/BridgeShut\"");
        gate = value->text();
      }
    }
    const std::vector<std::string> points = outline_points(*m.polyline, where, "polyline", origin, rotation, false);
    // Lines with a gate go to a field of their own, apart from the open ones.
    const std::string& field = gate ? shape.gated_field : shape.field;
    auto feed = std::find_if(feeds.begin(), feeds.end(), [&](const LineFeed& f) { return f.type == &type; });
    if (feed == feeds.end()) {
      feeds.push_back({&type, where.text(), line_class, {}, {}});
      feed = feeds.end() - 1;
    }
    // The points of several such lines run together in one list, with nothing to mark where a line
    // ends.
    if (shape.items == MapLineItems::Points) {
      for (const auto& p : points) feed->add(field, p);
      return;
    }
    // n points give n - 1 pieces, each made from a point and the one before it.
    for (std::size_t i = 1; i < points.size(); ++i) {
      // [x0, y0] and [x1, y1] joined into [x0, y0, x1, y1].
      const std::string& a = points[i - 1];
      // "[1, 2]" loses its last bracket and "[3, 4]" its first, giving "[1, 2, 3, 4]".
      feed->add(field, a.substr(0, a.size() - 1) + ", " + points[i].substr(1));
      // The gate is repeated for each piece, so entry i of the gate field belongs to piece i of
      // the gated field, and a line of four points adds it three times.
      if (gate) feed->add(shape.gate_field, map_literal(*gate));
    }
  }

  // A polyline's or polygon's points as [x, y] metres: `origin` is where its
  // object lies, `rotation` its turn; `local` keeps them unturned, about the object.
  std::vector<std::string> outline_points(JsonValue list, const SceneContext& where, const std::string& key,
                                          Pixels origin, double rotation, bool local) const {
    if (!list.is_array() || list.size() < (key == "polygon" ? 3u : 2u))
      fail(where, "'" + key + "' expects at least " + (key == "polygon" ? "three points" : "two points"));
    std::vector<std::string> points;
    for (const JsonValue point : list) {
      const auto px = point.is_object() ? point.find("x") : std::nullopt;
      const auto py = point.is_object() ? point.find("y") : std::nullopt;
      if (!px || !py) fail(where, "'" + key + "' expects points {\"x\": ..., \"y\": ...}");
      Pixels p{number(*px, where, key + " x"), number(*py, where, key + " y")};
      // Turned first, about the object's own point, and moved afterwards; the other order would
      // swing the line around the map's corner.
      if (!local) {
        p = turned(p, rotation);
        p = {origin.x + p.x, origin.y + p.y};
      }
      points.push_back(metres(p));
    }
    return points;
  }

  // `at`: where the parent lies on the map, in pixels.
  void read_layer(JsonValue layer, Object& parent, Pixels at) {
    if (!layer.is_object()) throw SceneLoadError(file_ + ": every layer expects {\"type\": ..., \"name\": ...}");
    // Its lines were taken by collect_lines for the object above, so making an object here would
    // leave an empty one.
    if (is_line_layer(layer)) return;  // read by the object it lies in
    const Members m(layer);
    const std::string_view kind = m.type && m.type->is_string() ? m.type->text() : std::string_view();
    const std::string_view name = name_of(m, "layer");
    if (kind == "tilelayer") return read_tile_layer(layer, m, name, parent);
    if (kind != "group" && kind != "objectgroup")
      throw SceneLoadError(MapObjectOrigin(file_, "layer", id_of(m), name, nullptr).text() + ": layers of type '" +
                           std::string(kind) + "' are not read; use group, object or tile layers");
    Object& o = builder_.make_object(&parent, std::string(name));
    const MapObjectOrigin& origin = builder_.remember({file_, "layer", id_of(m), name, &o});
    const Properties props = properties(m.properties, origin, true);
    apply(o, props, origin);
    const Pixels offset = offset_of(m, origin);
    // The position is relative to the parent and so uses only this layer's offset, not the sum in
    // `here`.
    o.local().position = position(offset.x, offset.y);
    if (props.rotation) o.local().rotation = *props.rotation;
    const bool group = kind == "group";
    if (!m.list || !m.list->is_array()) fail(origin, group ? "'layers' expects a list" : "'objects' expects a list");
    // The sum of the offsets down to this layer, needed because lines are written in map
    // coordinates. A group moved by 16 with a layer moved by 32 inside it gives 48.
    const Pixels here{at.x + offset.x, at.y + offset.y};
    std::vector<LineFeed> feeds;
    collect_lines(*m.list, group, here, feeds);
    // Prepares a hint for the case that add_components finds no taker for the lines. It names the
    // first object that is no line, since that object keeps the layer from being one of lines
    // only.
    if (!group && !m.properties && !feeds.empty())
      for (const JsonValue item : *m.list)
        if (line_class(item).first == nullptr) {
          const Members other(item);
          for (auto& feed : feeds)
            feed.note = " (a layer of lines only makes no object, but object " + std::to_string(id_of(other)) + " '" +
                        std::string(name_of(other, "object")) + "' in it is no line)";
          break;
        }
    add_components(o, props, origin, feeds);
    for (const JsonValue item : *m.list) {
      if (group)
        read_layer(item, o, here);
      else
        read_object(item, o);
    }
  }

  // A tile layer: an object at the layer's offset whose tile-drawing
  // component (named by its properties, or added) takes the tiles.
  void read_tile_layer(JsonValue layer, const Members& m, std::string_view name, Object& parent) {
    Object& o = builder_.make_object(&parent, std::string(name));
    const MapObjectOrigin& origin = builder_.remember({file_, "layer", id_of(m), name, &o});
    Properties props = properties(m.properties, origin, true);
    apply(o, props, origin);
    o.local().position = position(m.offsetx ? number(*m.offsetx, origin, "offsetx") : 0,
                                  m.offsety ? number(*m.offsety, origin, "offsety") : 0);
    if (props.rotation) o.local().rotation = *props.rotation;
    // Read before any component is added, so faulty tile data stops the load first.
    MapTiles tiles = read_tiles(layer, origin);
    add_components(o, props, origin);
    // Looks through the components anew at each call, because the list may grow between the two
    // calls. If several can draw tiles, the first gets them.
    auto user = [&]() -> MapTileUser* {
      for (const auto& c : o.components())
        if (auto* u = dynamic_cast<MapTileUser*>(c.get())) return u;
      return nullptr;
    };
    // The default component comes in only when none of the layer's own can draw tiles, so a layer
    // may name a different drawer.
    if (user() == nullptr) add_component(o, kTileLayerType, std::nullopt, "tile layer component", origin);
    MapTileUser* drawer = user();
    if (drawer == nullptr) fail(origin, "its '" + std::string(kTileLayerType) + "' cannot draw tiles");
    drawer->take_tiles(std::move(tiles), origin);
  }

  void read_object(JsonValue item, Object& parent) {
    if (!item.is_object()) throw SceneLoadError(file_ + ": every object expects {\"id\": ..., \"name\": ...}");
    if (line_class(item).first != nullptr) return;  // read by the object it lies in
    const Members m(item);
    const std::string_view name = name_of(m, "object");
    Object& o = builder_.make_object(&parent, std::string(name));
    const MapObjectOrigin& origin = builder_.remember({file_, "object", id_of(m), name, &o});
    // `false`: an object's turn and class come from its own "rotation" and "type", so the
    // properties of those names are refused.
    Properties props = properties(m.properties, origin, false);
    apply(o, props, origin);
    if (!m.x || !m.y) fail(origin, "expects \"x\" and \"y\"");
    const Pixels at{number(*m.x, origin, "x"), number(*m.y, origin, "y")};
    const double rotation = m.rotation ? number(*m.rotation, origin, "rotation") : 0;
    // For a rectangle this is only its corner; outline_fields moves the object to the centre
    // below.
    o.local().position = position(at.x, at.y);
    // Tiled turns clockwise on a y-down map; the scene counter-clockwise, y up.
    if (m.rotation) o.local().rotation = static_cast<float>(0.0 - rotation);
    // The id is only checked. It gives the object no picture by itself.
    if (m.gid) {
      if (!m.gid->is_number_integer() || !known_tile(m.gid->integer()))
        fail(origin, "'gid' expects a tile id of the map's tilesets");
    }
    if (m.type && !m.type->is_string()) fail(origin, "'type' (the object's class) expects a component type name");
    if (m.type) props.first = m.type->text();
    // outline_fields runs before add_components starts, as its result is an argument, so the
    // object is at its final position when its components are added.
    add_components(o, props, origin, {}, outline_fields(m, origin, o, at, rotation, props.first));
  }

  // The fields an object's rectangle or polygon gives its class's first
  // component, as JSON; a rectangle's centre is the object's position.
  std::string outline_fields(const Members& m, const MapObjectOrigin& origin, Object& o, Pixels at, double rotation,
                             std::string_view type_names) const {
    // A polyline or polygon goes before the size. An object marked as a point, or with width and
    // height both 0, has no outline and gives an empty text; one side other than 0 is enough for a
    // rectangle.
    std::optional<MapOutline> outline;
    if (m.polyline)
      outline = MapOutline::Polyline;
    else if (m.polygon)
      outline = MapOutline::Polygon;
    else if (!(m.point && m.point->is_boolean() && m.point->boolean()) && m.width && m.height &&
             (number(*m.width, origin, "width") != 0 || number(*m.height, origin, "height") != 0))
      outline = MapOutline::Rectangle;
    if (!outline) return {};
    // The outline goes to the first component, so the first name of the class decides which shapes
    // are allowed; find() without a space gives npos, and substr then takes the whole text.
    const std::string_view first = type_names.substr(0, type_names.find(' '));
    const TypeInfo* type = builder_.find_type(first);
    // Shapes with a line class are meant for lines lying in an object, so they do not count for
    // the object's own outline. An unknown type leaves this null as well and gets the message
    // below.
    const MapShapeInfo* shape = nullptr;
    if (type)
      for (const auto& s : type->map_shapes)
        if (s.outline == *outline && s.line_class.empty()) shape = &s;
    if (shape == nullptr)
      fail(origin, "class '" + std::string(first) + "' takes no " + outline_name(*outline) +
                       "; draw the object as a point, or give it a class that takes one (the README's map classes "
                       "list them)");
    const std::string key = "{" + map_literal(shape->field) + ": ";
    if (*outline == MapOutline::Rectangle) {
      // Tiled places a rectangle by its top left corner and turns it about that corner, while the
      // object here sits at the centre. With the corner at (100, 50), a size of 40 by 20 and a
      // turn of 90 degrees, half the size (20, 10) becomes (-10, 20) and the centre is (90, 70).
      // The size itself stays unturned, since the object's rotation turns it.
      const Pixels size{number(*m.width, origin, "width"), number(*m.height, origin, "height")};
      const Pixels half = turned({size.x / 2, size.y / 2}, rotation);
      o.local().position = position(at.x + half.x, at.y + half.y);
      return key + "[" + json_number(size.x / kMapPixelsPerMetre) + ", " + json_number(size.y / kMapPixelsPerMetre) +
             "]}";
    }
    // `true` keeps the points about the object and unturned: its position and rotation are already
    // set and would otherwise count twice.
    const std::vector<std::string> points =
        outline_points(*(m.polygon ? m.polygon : m.polyline), origin, outline_name(*outline), at, rotation, true);
    std::string text = key + "[";
    for (std::size_t i = 0; i < points.size(); ++i) text += (i ? ", " : "") + points[i];
    return text + "]}";
  }

  static Vec2 position(double x, double y) {
    // 0 - y keeps a zero from turning into -0.
    return {static_cast<float>(x / kMapPixelsPerMetre), static_cast<float>(0.0 - y / kMapPixelsPerMetre)};
  }

  std::filesystem::path path_;
  const std::string& file_;
  MapBuilder& builder_;
  // Filled before the first layer is read and left alone afterwards, as read_tiles holds pointers
  // into it.
  std::vector<Tileset> tilesets_;
  std::int64_t map_columns_ = -1, map_rows_ = -1, tile_width_ = -1, tile_height_ = -1;
  bool infinite_ = false;
  // The line classes of the component types, each with its type and shape; line_class searches
  // them in order.
  std::vector<std::pair<const TypeInfo*, const MapShapeInfo*>> lines_;
  std::optional<JsonValue> empty_;
};

}  // namespace

// Gives a text such as "file: layer 3 'Trees' (object 'Town/Trees')". Lines make no object, so
// their origins have a null object and the last part is left out. The path is asked for at the
// time of the call.
std::string MapObjectOrigin::text() const {
  std::string text = *file_ + ": " + std::string(kind_);
  if (kind_ != "map") text += " " + (id_ < 0 ? std::string("without an id") : std::to_string(id_));
  if (!name_.empty()) text += " '" + std::string(name_) + "'";
  if (object_) text += " (object '" + object_->path() + "')";
  return text;
}

// From 1 to 100 characters. Neither a dot nor a slash passes, so a name is one plain part of a
// path without an extension. The cast is needed because std::isalnum is undefined for negative
// char values.
bool is_map_name(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

// The reader lives for this one call. What has to last longer, the documents, origins and file
// name, is held by the builder, which must therefore outlive their use.
Object& read_map(const std::filesystem::path& file, std::string name, Object* parent, MapBuilder& builder) {
  return MapReader(file, builder).read(std::move(name), parent);
}

}  // namespace engine
