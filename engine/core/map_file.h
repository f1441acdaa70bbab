#pragma once
// Reading a Tiled JSON map (.tmj) as one part of a scene: the map is an
// object, its group and object layers are objects with children, its objects
// are objects. Positions are Tiled pixels, kMapPixelsPerMetre to the metre,
// y down, rotations degrees clockwise as Tiled turns objects; each component
// is a class property named after its type holding its fields, and the
// object's class (a layer's or the map's "class" property) names the
// components that come first, split by spaces, the others following in name
// order as Tiled keeps properties; "active", "tag" and, on layers,
// "rotation" are plain properties. A rectangle or polygon fills the field
// its class's type names for it (TypeInfo::map_shapes); objects of a line
// class make no object but feed the object they lie in, and an object layer
// of nothing but such lines makes none either. A tile layer is an object
// too, whose tile-drawing component (kTileLayerType, added when the layer's
// properties do not name it) takes the layer's tiles as MapTiles.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_document.h"
#include "engine/core/type_registry.h"

namespace engine {

class Object;

inline constexpr double kMapPixelsPerMetre = 4.0;

// A finite map's tile layer: a grid of tiles of one tileset, row by row from
// the top as Tiled keeps it. A cell holds its tile's id in the tileset plus
// one (0: no tile) and Tiled's flip bits on top.
struct MapTiles {
  int columns = 0;
  int rows = 0;
  float tile_size = 0;       // metres a side
  std::string tileset;       // the tileset's name
  std::string tileset_file;  // its .tsj file, empty when the map holds it
  std::vector<std::uint32_t> cells;
};
inline constexpr std::uint32_t kTileFlippedAcross = 0x80000000u;      // left and right swapped
inline constexpr std::uint32_t kTileFlippedDown = 0x40000000u;        // top and bottom swapped
inline constexpr std::uint32_t kTileFlippedDiagonally = 0x20000000u;  // x and y swapped, before the two above
inline constexpr std::uint32_t kTileIdBits = 0x0FFFFFFFu;
// The component type a tile layer's object draws with.
inline constexpr std::string_view kTileLayerType = "TileLayer";

// What the component that draws a tile layer takes from the map; it throws
// SceneLoadError, starting with where.text(), for tiles it cannot draw.
class MapTileUser {
 public:
  virtual void take_tiles(MapTiles tiles, const SceneContext& where) = 0;

 protected:
  ~MapTileUser() = default;
};

// Where an object of a map came from, for the messages of its fields: the
// map file, "object" or "layer" with its id and name, or the map itself.
class MapObjectOrigin final : public SceneContext {
 public:
  MapObjectOrigin(const std::string& file, std::string_view kind, std::int64_t id, std::string_view name,
                  const Object* object)
      : file_(&file), kind_(kind), id_(id), name_(name), object_(object) {}
  std::string text() const override;

 private:
  const std::string* file_;
  std::string_view kind_;  // "object", "layer" or "map"
  std::int64_t id_;        // -1 when the map gives none
  std::string_view name_;  // in the map's text, kept while the scene is read
  const Object* object_;
};

// What reading a map needs of the scene reader.
class MapBuilder {
 public:
  virtual Object& make_object(Object* parent, std::string name) = 0;
  // `outline_fields`: the fields the map's drawn outlines give, beside the
  // class property's.
  virtual void add_map_component(Object& o, const TypeInfo& type, JsonValue fields,
                                 std::optional<JsonValue> outline_fields, const MapObjectOrigin& origin) = 0;
  virtual const TypeInfo* find_type(std::string_view name) const = 0;
  virtual const TypeRegistry& types() const = 0;
  // Keeps a document for as long as the scene's fields are being filled.
  virtual JsonValue keep(JsonDocument doc) = 0;
  virtual const MapObjectOrigin& remember(MapObjectOrigin origin) = 0;
  // The map file's name, kept as long as the origins that point to it.
  virtual const std::string& remember_file(std::string file) = 0;

 protected:
  ~MapBuilder() = default;
};

// A map's name as a scene file gives it: letters, digits, '_' and '-'.
bool is_map_name(std::string_view name);

// Builds the map's object tree under `parent` (a root when null) and returns
// its root; throws SceneLoadError naming the map file, the layer or object and
// its property.
Object& read_map(const std::filesystem::path& file, std::string name, Object* parent, MapBuilder& builder);

}  // namespace engine
