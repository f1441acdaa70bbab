// Reading a scene file: build the object tree and its components first, then
// fill the fields, so a field may name any object of the scene.
//
// Screens share one look through the style sheet beside the scene files
// (styles.json): named colours in "palette" and named sets of component
// fields in "styles". A component with "style": "name" (or a list of names,
// applied in order) takes that style's fields unless it sets them itself, and
// a text value "@name" anywhere in a component or a style is the palette's
// colour of that name.
//
//   {"palette": {"navy": "#16213a"},
//    "styles": {"panel": {"color": "@navy", "outline": "#ffb300"}}}

#include "engine/core/scene_file.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>

#include "engine/core/component.h"
#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/field_reader.h"
#include "engine/core/map_file.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/platform/assets.h"
#include "engine/platform/file_kind.h"
#include "engine/platform/heap.h"

namespace engine {

namespace detail {

// The keys of an object in a scene file, in the order they are applied.
enum ObjectKey { kName, kTag, kActive, kPosition, kRotation, kScale, kComponents, kChildren, kMap, kObjectKeyCount };
// The texts stand in the order of ObjectKey, because ObjectKeys uses the position of a match as
// the index into its values. A new key needs its enumerator and its text at the same place.
constexpr std::string_view kObjectKeys[kObjectKeyCount] = {"name",  "tag",        "active",   "position", "rotation",
                                                           "scale", "components", "children", "map"};

// An object's keys in one pass over its members; the first key that is none
// of them, if any, in `unknown`.
struct ObjectKeys {
  // Looks at each member once and sorts it into its slot, so build can then apply the keys in its
  // own order, whatever order the file has them in.
  explicit ObjectKeys(JsonValue desc) {
    for (const auto& [key, value] : desc.items()) {
      const auto* found = std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key);
      if (found != std::end(kObjectKeys))
        values[found - std::begin(kObjectKeys)] = value;
      else if (unknown.empty())
        unknown = key;
    }
  }
  std::optional<JsonValue> values[kObjectKeyCount];
  std::string_view unknown;
};

// Limits that keep a damaged or hostile file from exhausting the stack or
// memory; the game's own scenes stay far below them.
constexpr std::size_t kSceneFileBytesLimit = 32 * 1024 * 1024;
// build calls itself for each level of children, so the nesting limit bounds its recursion as
// well. The text limit is a default that read_scene_json replaces with its caller's value.
constexpr JsonLimits kSceneLimits{.nesting = 64, .text_bytes = kSceneTextBytes};

// Reads the whole file into one string. The caller's `missing` text stands in for the plain "does
// not exist" and is used again when the file cannot be opened, so the message can say what the
// file was needed for.
std::string read_text(const std::filesystem::path& file, std::string_view missing) {
  if (const std::string problem = file_kind_problem(file); !problem.empty())
    throw SceneLoadError(file.string() + ": " + (problem == "does not exist" ? std::string(missing) : problem));
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kSceneFileBytesLimit)
    throw SceneLoadError(file.string() + ": the file is larger than " +
                         std::to_string(kSceneFileBytesLimit / (1024 * 1024)) + " MB; split the scene");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneLoadError(file.string() + ": " + std::string(missing));
  std::string content(size, '\0');
  in.read(content.data(), static_cast<std::streamsize>(size));
  // The size was asked for before reading; if fewer bytes arrive, this cuts off the zero bytes
  // that were filled in for the rest.
  content.resize(static_cast<std::size_t>(in.gcount()));
  return content;
}

// The contexts of a scene file's values, from the outside in.
class ObjectContext final : public SceneContext {
 public:
  // Contexts hold references and build their text on request, so an object that reads without
  // error costs no string. What they refer to must outlive them, which holds while they stay on
  // the stack of the reading call.
  ObjectContext(const std::string& file, const Object& object) : file_(file), object_(object) {}
  std::string text() const override { return file_ + ": object '" + object_.path() + "'"; }

 private:
  const std::string& file_;
  const Object& object_;
};

// A component of an object ("component 'Label'"), an object's own key
// ("'position'") or a binding's "'arg'": a name in quotes after what it is.
class NamedContext final : public SceneContext {
 public:
  NamedContext(const SceneContext& outer, std::string_view what, std::string_view name)
      : outer_(outer), what_(what), name_(name) {}
  // Each layer puts the text of the one outside it first, giving for example "menu.json: object
  // 'Canvas/Play': component 'Label'" for a component of an object.
  std::string text() const override {
    return outer_.text() + ": " + std::string(what_) + "'" + std::string(name_) + "'";
  }

 private:
  const SceneContext& outer_;
  std::string_view what_;
  std::string_view name_;
};

// A component's field; `origin` names the style or palette entry it came from.
class FieldContext final : public SceneContext {
 public:
  FieldContext(const SceneContext& component, std::string_view key, std::string_view origin = {})
      : component_(component), key_(key), origin_(origin) {}
  std::string text() const override {
    return component_.text() + ": field '" + std::string(key_) + "'" + from(origin_);
  }
  // Static so that fill can add the origin to its message about an unknown field, for which it
  // makes no FieldContext. An empty origin means the component set the value itself and adds
  // nothing.
  static std::string from(std::string_view origin) {
    return origin.empty() ? std::string() : " (from " + std::string(origin) + ")";
  }

 private:
  const SceneContext& component_;
  std::string_view key_;
  std::string_view origin_;
};

// Accepts "@navy" and "@navy_2" but not "@" alone, "@two words" or "me@home", so texts of those
// forms stay plain texts.
bool is_palette_name(std::string_view text) {
  if (text.size() < 2 || text[0] != '@') return false;
  // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
  // bytes outside ASCII.
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '_') return false;
  return true;
}

// What reading a component needs to know of its description before its
// fields are filled, in one pass over its members.
struct ComponentKeys {
  explicit ComponentKeys(JsonValue desc) {
    for (const auto& [key, value] : desc.items()) {
      if (key == "enabled")
        enabled = value;
      else if (key == "style")
        styled = true;
      // "style" counts here too, which changes nothing, as a styled component is queued for
      // filling anyway.
      if (key != "type" && key != "enabled") sets_fields = true;
      // The test is on the member's own text value, so one palette name among the fields is enough
      // to send the component through the style sheet.
      if (value.is_string() && is_palette_name(value.text())) styled = true;
    }
  }
  std::optional<JsonValue> enabled;
  bool styled = false;  // has a style or a palette colour
  // Whether the fill pass has anything to do for the component's own
  // fields: the pass goes over every component of the scene a second time,
  // which for a large scene means reading its descriptions back from memory.
  bool sets_fields = false;
};

// A component's field after its styles: the value and, when it came from
// the style sheet, which style or palette colour.
struct StyledField {
  // The key is a view and the value a handle into a parsed document, either the component's own or
  // the style sheet's, so both documents must live until the fields are filled.
  std::string_view key;
  JsonValue value;
  std::string origin;
};

class StyleSheet {
 public:
  // Stores just the path. The file is read at the first apply, so a scene without styles or
  // palette names does not touch it.
  explicit StyleSheet(std::filesystem::path file) : file_(std::move(file)) {}

  // The component's fields with its styles under them and palette names
  // replaced by colours, in key order.
  std::vector<StyledField> apply(JsonValue desc, const SceneContext& where) {
    load();
    std::vector<StyledField> merged;
    // Adds a field or replaces the one with the same key, so the later call wins. The order of the
    // calls below is therefore the order of precedence.
    auto put = [&](std::string_view key, JsonValue value, std::string origin) {
      const auto same = std::find_if(merged.begin(), merged.end(), [&](const StyledField& f) { return f.key == key; });
      if (same == merged.end())
        merged.push_back({key, value, std::move(origin)});
      else
        *same = {key, value, std::move(origin)};
    };
    if (const auto names = desc.find("style")) {
      if (!names->is_string() && !names->is_array())
        throw SceneLoadError(where.text() + ": 'style' expects a style name or a list of them");
      // With "style": ["panel", "dark"] and a "color" in both, dark's colour replaces panel's, and
      // a "color" in the component itself then replaces dark's.
      auto apply_style = [&](JsonValue name) {
        if (!name.is_string()) throw SceneLoadError(where.text() + ": 'style' expects style names");
        const auto found = styles_.find(name.text());
        if (found == styles_.end())
          throw SceneLoadError(where.text() + ": no style '" + std::string(name.text()) + "' in " + file_.string() +
                               "; add it there or check the spelling");
        for (const auto& [key, value] : found->second.items())
          put(key, value, "style '" + found->first + "' in " + file_.string());
      };
      if (names->is_string())
        apply_style(*names);
      else
        for (const JsonValue name : *names) apply_style(name);
    }
    // The component's own fields come last to override its styles. "style" itself is dropped here,
    // since fill would report it as an unknown field.
    for (const auto& [key, value] : desc.items())
      if (key != "style") put(key, value, {});
    // Palette names are replaced after merging, so a name in a style that the component overrides
    // is not looked up. The replacement is not looked up again: a palette entry that itself reads
    // "@other" stays that text.
    for (auto& field : merged) {
      if (!field.value.is_string() || !is_palette_name(field.value.text())) continue;
      // Copied before field.value is overwritten, as the message about the origin still needs it.
      // The copy keeps its '@', which substr(1) removes for the lookup.
      const std::string name(field.value.text());
      field.value = colour(name.substr(1), FieldContext(where, field.key));
      field.origin = "palette colour '" + name + "' in " + file_.string();
    }
    // Keys are unique after merging, so the result does not depend on the order in which styles
    // and fields were put in.
    std::sort(merged.begin(), merged.end(), [](const StyledField& a, const StyledField& b) { return a.key < b.key; });
    return merged;
  }

 private:
  void load() {
    // A document in place means the sheet was read or found absent, so the work is done once for a
    // reader.
    if (doc_) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
      // A missing sheet counts as an empty one. A component that names a style or colour then
      // still fails, with a message naming the style or colour it could not find.
      doc_ = JsonDocument::parse("{}");
      return;
    }
    // The document is kept as a member because palette_ and styles_ refer into it.
    doc_ = read_scene_json(file_, "cannot read the style sheet; it must be a file");
    const JsonValue root = doc_->root();
    if (!root.is_object()) throw SceneLoadError(file_.string() + ": expects {\"palette\": {...}, \"styles\": {...}}");
    for (const auto& [key, value] : root.items())
      if (key != "palette" && key != "styles")
        throw SceneLoadError(file_.string() + ": unknown key '" + std::string(key) +
                             "' (a style sheet has palette and styles)");
    palette_ = root.find("palette");
    if (palette_ && !palette_->is_object())
      throw SceneLoadError(file_.string() + ": 'palette' expects {\"name\": \"#rrggbb\"}");
    // Checked once for the whole palette, so colour can return an entry without testing its kind.
    if (palette_)
      for (const auto& [name, value] : palette_->items())
        if (!value.is_string())
          throw SceneLoadError(file_.string() + ": palette colour '" + std::string(name) +
                               "' expects a text such as \"#16213a\"");
    const auto styles = root.find("styles");
    if (styles && !styles->is_object())
      throw SceneLoadError(file_.string() + ": 'styles' expects {\"name\": {fields}}");
    if (styles)
      for (const auto& [name, fields] : styles->items()) {
        // A style cannot name another style, so apply_style needs no recursion and no guard
        // against styles that refer to each other in a circle.
        if (!fields.is_object() || fields.contains("type") || fields.contains("style"))
          throw SceneLoadError(file_.string() + ": style '" + std::string(name) +
                               "' expects component fields (no \"type\" or \"style\")");
        styles_.insert_or_assign(std::string(name), fields);
      }
  }

  // An absent palette is treated like one without the name, so both end in the same message.
  JsonValue colour(const std::string& name, const SceneContext& where) const {
    if (const auto found = palette_ ? palette_->find(name) : std::nullopt) return *found;
    throw SceneLoadError(where.text() + ": no palette colour '" + name + "' in " + file_.string() +
                         "; add it to the palette or check the spelling");
  }

  std::filesystem::path file_;
  std::optional<JsonDocument> doc_;
  std::optional<JsonValue> palette_;
  std::map<std::string, JsonValue, std::less<>> styles_;
};

// A component waiting for its fields. The pointers stay good while the tree grows, because objects
// and components are held by unique_ptr and do not move when the vectors around them do.
struct PendingFields {
  Object* object;
  Component* component;
  const TypeInfo* type;
  JsonValue desc;
  // Only for a component with a style or a palette colour.
  std::optional<std::vector<StyledField>> styled;
  // Only for an object read from a map: where it is in the map, and the
  // fields its drawn outlines give.
  const MapObjectOrigin* origin = nullptr;
  std::optional<JsonValue> outline_fields;
};

class SceneFileReader final : public SceneLookup, MapBuilder {
 public:
  // For assets/scenes/menu.json the maps are looked for in assets/maps and the style sheet is
  // assets/scenes/styles.json.
  SceneFileReader(Engine& engine, Scene& scene, const std::filesystem::path& file)
      : engine_(engine),
        scene_(scene),
        file_(file.string()),
        maps_dir_(file.parent_path().parent_path() / "maps"),
        styles_(file.parent_path() / "styles.json") {}

  // Works in two passes: build makes the objects and components and queues those with something to
  // fill, then fill assigns the fields. By then the whole tree exists, so a path may lead to an
  // object further down the file.
  void read(JsonValue doc) {
    const auto objects = doc.find("objects");
    if (!objects || !objects->is_array()) throw SceneLoadError(file_ + ": expects {\"objects\": [...]} at the top");
    for (const JsonValue desc : *objects) build(desc, nullptr);
    // Taken after the build, which changes the structure itself. If the version moves during
    // filling, the collected list may no longer match the active objects, so it is not handed to
    // the scene.
    const std::uint64_t built = engine_.structure_version();
    for (const auto& pending : pending_) fill(pending);
    // Fields are data; a field's own reader might still switch an object.
    if (engine_.structure_version() == built) scene_.waking_ = std::move(waking_);
  }

  Object* find(std::string_view path) override { return scene_.find(path); }

  // A path into an object built from a map names the map to look in.
  std::string missing(std::string_view path) override {
    // Shortens the path from its end until a part of it exists, then climbs from there to look for
    // a map root. For "Level/Walls/Door" it tries "Level/Walls", then "Level"; if "Level" came
    // from a map, the hint names that map's file.
    for (std::size_t cut = path.rfind('/'); cut != std::string_view::npos && cut > 0; cut = path.rfind('/', cut - 1)) {
      const Object* o = scene_.find(path.substr(0, cut));
      for (; o != nullptr; o = o->parent())
        if (const auto map = map_roots_.find(o); map != map_roots_.end())
          return "the map " + map->second + " builds '" + o->path() + "': check the names of its layers and objects";
      if (cut == 0) break;
    }
    return "check the names from the scene's root";
  }

  // Resolves a binding completely while loading: target, component, operation and argument are
  // checked here, so a misspelt name fails with the place in the file instead of at the press of a
  // button.
  OperationBinding bind(JsonValue v, const SceneContext& where) override {
    // Null gives an empty binding, which tests false because it has no target.
    if (v.is_null()) return {};
    const auto target_path = v.find("target");
    const auto operation = v.find("operation");
    if (!target_path || !operation || !target_path->is_string() || !operation->is_string())
      throw SceneLoadError(where.text() + ": expects {\"target\": \"path\", \"operation\": \"name\"} or null");
    const std::string path(target_path->text());
    const std::string op(operation->text());
    Object* target = scene_.find(path);
    if (target == nullptr) throw SceneLoadError(where.text() + ": no object at path '" + path + "'; " + missing(path));
    Component* component = nullptr;
    const OperationInfo* info = nullptr;
    if (const auto type_name = v.find("component")) {
      if (!type_name->is_string())
        throw SceneLoadError(where.text() + ": \"component\" expects a component type name such as \"Button\"");
      const std::string type(type_name->text());
      component = target->get_component(type);
      if (component == nullptr)
        throw SceneLoadError(where.text() + ": object '" + path + "' has no component '" + type + "'");
      if (const TypeInfo* t = engine_.types().find(type)) info = t->find_operation(op);
    } else {
      // Without a type name, the components are tried in the order they were added and the first
      // with the operation is taken. info stays null when none has it, which the check below
      // reports.
      for (const auto& c : target->components()) {
        const TypeInfo* t = engine_.types().of(*c);
        if (t && (info = t->find_operation(op))) {
          component = c.get();
          break;
        }
      }
    }
    if (info == nullptr)
      throw SceneLoadError(where.text() + ": object '" + path + "' has no operation '" + op + "'; check the spelling");
    OperationBinding binding;
    binding.target = component;
    binding.operation = op;
    const auto arg = v.find("arg");
    // The operation's declared kind chooses both the check and the alternative stored in the
    // variant: for an Int operation, "arg": 3 is stored as an int, while "3" in quotes is refused.
    switch (info->arg_kind) {
      case ArgKind::None:
        if (arg && !arg->is_null()) throw SceneLoadError(where.text() + ": operation '" + op + "' takes no argument");
        break;
      case ArgKind::Int: {
        if (!arg || !arg->is_number_integer())
          throw SceneLoadError(where.text() + ": operation '" + op + "' needs a whole-number \"arg\"");
        int value = 0;
        read_key(*arg, where, "arg", value);
        binding.arg = value;
        break;
      }
      case ArgKind::Float: {
        if (!arg || !arg->is_number())
          throw SceneLoadError(where.text() + ": operation '" + op + "' needs a number \"arg\"");
        float value = 0;
        read_key(*arg, where, "arg", value);
        binding.arg = value;
        break;
      }
      case ArgKind::String:
        if (!arg || !arg->is_string())
          throw SceneLoadError(where.text() + ": operation '" + op + "' needs a text \"arg\"");
        // The text is copied, as the binding stays in the component after the document is gone.
        binding.arg = std::string(arg->text());
        break;
      case ArgKind::Object: {
        if (!arg || !arg->is_string())
          throw SceneLoadError(where.text() + ": operation '" + op + "' needs an object path \"arg\"");
        // The path starts at the scene's root, not at the target. The object is looked up now and
        // stored as a plain pointer.
        Object* o = scene_.find(arg->text());
        if (o == nullptr)
          throw SceneLoadError(where.text() + ": no object at path '" + std::string(arg->text()) + "'; " +
                               missing(arg->text()));
        binding.arg = o;
        break;
      }
    }
    return binding;
  }

 private:
  void build(JsonValue desc, Object* parent) {
    // Describes the place by its parent, for errors found before the object exists. Once it is
    // made, ObjectContext takes over with its full path.
    auto where = [&] { return parent ? file_ + ": object under '" + parent->path() + "'" : file_ + ": root object"; };
    if (!desc.is_object()) throw SceneLoadError(where() + ": expects an object {\"name\": ...}");
    const ObjectKeys keys(desc);
    const auto& name_value = keys.values[kName];
    if (!name_value || !name_value->is_string() || name_value->text().empty())
      throw SceneLoadError(where() + ": every object needs a non-empty \"name\"");
    std::string name(name_value->text());
    // find_path splits at '/', so an object with one in its name could not be reached by a path.
    if (name.find('/') != std::string::npos)
      throw SceneLoadError(where() + ": object name '" + name + "' may not contain '/'");
    // Branches off before an object is made, because read_map makes the root of the map's tree
    // itself.
    if (const auto& map = keys.values[kMap]) return build_map(desc, std::move(name), *map, parent);
    // The object joins the tree before its other keys are read. If one of them is bad, the
    // exception leaves a partly built scene, which read_scene_file then destroys.
    Object& o = make_object(parent, std::move(name));
    const ObjectContext context(file_, o);
    if (!keys.unknown.empty())
      throw SceneLoadError(context.text() + ": unknown key '" + std::string(keys.unknown) +
                           "' (objects have name, tag, active, position, rotation, scale, components, children)");
    if (const auto& tag = keys.values[kTag]) {
      if (!tag->is_string()) throw SceneLoadError(context.text() + ": 'tag' expects a text");
      o.set_tag(std::string(tag->text()));
    }
    if (const auto& active = keys.values[kActive]) {
      if (!active->is_boolean()) throw SceneLoadError(context.text() + ": 'active' expects true or false");
      // Applied before components and children: add_component reads the active state to decide
      // what is to wake, and a child takes its starting state from its parent.
      o.set_active(active->boolean());
    }
    if (const auto& position = keys.values[kPosition]) read_key(*position, context, "position", o.local().position);
    if (const auto& rotation = keys.values[kRotation]) {
      if (!rotation->is_number()) throw SceneLoadError(context.text() + ": 'rotation' expects degrees");
      read_key(*rotation, context, "rotation", o.local().rotation);
    }
    if (const auto& scale = keys.values[kScale]) read_key(*scale, context, "scale", o.local().scale);
    if (const auto& components = keys.values[kComponents]) {
      if (!components->is_array()) throw SceneLoadError(context.text() + ": 'components' expects a list");
      // Components are added before the children are built, which is what puts parents first in
      // waking_.
      for (const JsonValue c : *components) add_component(o, c, context);
    }
    if (const auto& children = keys.values[kChildren]) {
      if (!children->is_array()) throw SceneLoadError(context.text() + ": 'children' expects a list");
      for (const JsonValue child : *children) build(child, &o);
    }
  }

  Object& make_object(Object* parent, std::string name) override {
    return parent ? parent->add_child(std::move(name)) : scene_.add_root(std::move(name));
  }

  // An object whose tree is a map under assets/maps: the scene file gives
  // only its name.
  void build_map(JsonValue desc, std::string name, JsonValue map, Object* parent) {
    // Built before the name is moved into read_map below.
    const std::string where = file_ + ": object '" + (parent ? parent->path() + "/" : std::string()) + name + "'";
    // "name" and "map" are both known to be present here, so a size other than 2 means a further
    // key.
    if (desc.size() != 2)
      throw SceneLoadError(where + ": an object from a map has only \"name\" and \"map\"; the map holds the rest");
    if (!map.is_string() || !is_map_name(map.text()))
      throw SceneLoadError(where + ": 'map' expects the name of a map under assets/maps, such as \"level_03\"");
    const std::filesystem::path file = maps_dir_ / (std::string(map.text()) + ".tmj");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
      throw SceneLoadError(where + ": no map '" + std::string(map.text()) + "' at " + file.string() +
                           "; check the name (maps live under assets/maps)");
    // read_map works through this reader's MapBuilder methods, so a map's objects and components
    // enter the same scene and the same queue. The root is remembered with its file for the hints
    // in missing.
    map_roots_.emplace(&read_map(file, std::move(name), parent, *this), file.string());
  }

  void add_map_component(Object& o, const TypeInfo& type, JsonValue fields, std::optional<JsonValue> outline_fields,
                         const MapObjectOrigin& origin) override {
    // The origin serves twice: as the context for errors raised now, and as the pointer that fill
    // uses for errors raised later.
    add_component(o, type, fields, origin, &origin, outline_fields);
  }
  const TypeInfo* find_type(std::string_view name) const override { return engine_.types().find(name); }
  const TypeRegistry& types() const override { return engine_.types(); }
  // keep, remember and remember_file store into deques because push_back there leaves earlier
  // elements in place, so the references and values already given out stay valid. A vector would
  // move them as it grows.
  JsonValue keep(JsonDocument doc) override {
    documents_.push_back(std::move(doc));
    return documents_.back().root();
  }
  const MapObjectOrigin& remember(MapObjectOrigin origin) override {
    origins_.push_back(origin);
    return origins_.back();
  }
  const std::string& remember_file(std::string file) override {
    map_files_.push_back(std::move(file));
    return map_files_.back();
  }

  template <class T>
  void read_key(JsonValue value, const SceneContext& outer, std::string_view key, T& out) {
    // No kind is given, so the context shows the key alone in quotes, such as "'position'".
    const NamedContext where(outer, "", key);
    FieldReader(value, where, key, *this).read(out);
  }

  void add_component(Object& o, JsonValue desc, const SceneContext& context) {
    const auto type = desc.find("type");
    if (!type || !type->is_string()) throw SceneLoadError(context.text() + ": every component needs a \"type\"");
    const TypeInfo* info = engine_.types().find(type->text());
    if (info == nullptr)
      throw SceneLoadError(context.text() + ": unknown component type '" + echoed(type->text()) + "'");
    add_component(o, *info, desc, context, nullptr);
  }

  void add_component(Object& o, const TypeInfo& type, JsonValue desc, const SceneContext& context,
                     const MapObjectOrigin* origin, std::optional<JsonValue> outline_fields = std::nullopt) {
    const TypeInfo* info = &type;
    auto component = info->create();
    // Set before the component joins its object, which would otherwise look the name up by its C++
    // type.
    component->type_name_ = &info->name;
    const ComponentKeys keys(desc);
    if (const auto& enabled = keys.enabled) {
      if (!enabled->is_boolean())
        throw SceneLoadError(context.text() + ": component '" + info->name + "': 'enabled' expects true or false");
      // Also set before joining, because Object::add_component reads the switch when the scene is
      // already awake.
      component->enabled_ = enabled->boolean();
    }
    Component& added = o.add_component(std::move(component));
    // A component that is switched off is listed too; the list depends on its object being active,
    // not on its own switch.
    if (o.active_in_hierarchy()) waking_.push_back(&added);
    PendingFields pending{&o, &added, info, desc, std::nullopt, origin, outline_fields};
    if (keys.styled) pending.styled = styles_.apply(desc, NamedContext(context, "component ", info->name));
    // A component with nothing to assign is left out of the second pass, unless its type has
    // reference fields: those need their names even when the file does not mention them.
    if (!pending.styled && !keys.sets_fields && !outline_fields && !has_references(*info)) return;
    pending_.push_back(std::move(pending));
  }

  static bool has_references(const TypeInfo& type) {
    return std::any_of(type.fields.begin(), type.fields.end(),
                       [](const FieldInfo& f) { return bool(f.name_reference); });
  }

  void fill(const PendingFields& p) {
    // Runs before values are assigned and for each reference field of the type, including those
    // the file leaves out.
    for (const auto& f : p.type->fields)
      if (f.name_reference) f.name_reference(*p.component);
    const ObjectContext object(file_, *p.object);
    // A component from a map reports its place in the map and is called a property; one from the
    // scene file reports its object's path.
    const SceneContext& outer = p.origin ? static_cast<const SceneContext&>(*p.origin) : object;
    const NamedContext component(outer, p.origin ? "property " : "component ", p.type->name);
    auto fill_field = [&](std::string_view key, JsonValue value, std::string_view origin) {
      // Both were used in add_component and are not fields of the type.
      if (key == "type" || key == "enabled") return;
      const FieldInfo* field = p.type->find_field(key);
      if (field == nullptr) {
        // The message lists the fields the type does have, so a misspelling can be corrected from
        // it alone.
        std::string known;
        for (const auto& f : p.type->fields) known += (known.empty() ? "" : ", ") + f.name;
        throw SceneLoadError(component.text() + ": unknown field '" + std::string(key) + "'" +
                             FieldContext::from(origin) + " (fields: " + (known.empty() ? "none" : known) + ")");
      }
      const FieldContext where(component, key, origin);
      try {
        // The reader gets this object as its lookup, through which paths and operation bindings
        // are resolved, and the field's declared range.
        field->assign(*p.component, FieldReader(value, where, key, *this, field->range));
      } catch (const JsonTypeError& e) {
        // A shape of value the field's reader did not check for.
        throw SceneLoadError(where.text() + ": unexpected value (" + e.what() + ")");
      }
    };
    // The styled list already contains the component's own fields, so it takes the place of the
    // description instead of adding to it.
    if (p.styled)
      for (const auto& f : *p.styled) fill_field(f.key, f.value, f.origin);
    else
      for (const auto& [key, value] : p.desc.items()) fill_field(key, value, {});
    // Outline fields are assigned last, so one with the same key as a written field has the final
    // word.
    if (p.outline_fields)
      for (const auto& [key, value] : p.outline_fields->items()) fill_field(key, value, "its outline in the map");
  }

  Engine& engine_;
  Scene& scene_;
  std::string file_;
  std::filesystem::path maps_dir_;
  StyleSheet styles_;
  std::vector<PendingFields> pending_;
  // What the pending fields of map objects point into.
  std::deque<JsonDocument> documents_;
  std::deque<MapObjectOrigin> origins_;
  std::deque<std::string> map_files_;
  // Filled by build_map and searched by missing; the keys are compared as addresses.
  std::map<const Object*, std::string> map_roots_;
  std::vector<Component*> waking_;
};

}  // namespace detail

JsonDocument read_scene_json(const std::filesystem::path& file, std::string_view missing, std::size_t text_bytes) {
  keep_large_blocks_in_heap();
  std::string text = detail::read_text(file, missing);
  try {
    JsonLimits limits = detail::kSceneLimits;
    // Everything but the text limit comes from the shared scene limits.
    limits.text_bytes = text_bytes;
    return JsonDocument::parse(std::move(text), limits);
  } catch (const JsonSyntaxError& e) {
    const std::string line = std::to_string(e.line);
    // A file beyond a limit may still be valid JSON, so the message does not call it invalid and
    // gives just the line.
    if (e.past_limit) throw SceneLoadError(file.string() + ": line " + line + ": " + e.what());
    throw SceneLoadError(file.string() + ": not valid JSON: line " + line + ", column " + std::to_string(e.column) +
                         ": " + e.what());
  }
}

std::unique_ptr<Scene> Engine::read_scene_file(const std::filesystem::path& file, std::string name, int list_index) {
  // Must outlive the reader, whose queued descriptions are handles into it.
  const JsonDocument doc =
      read_scene_json(file, "cannot open the scene file; check that it exists under assets/scenes");
  auto scene = std::make_unique<Scene>(*this, std::move(name), list_index);
  const AssetChecksKept checks;
  try {
    // The reader lives for this statement alone, and the style sheet and map documents go with it,
    // so nothing in the finished scene may refer into them.
    detail::SceneFileReader(*this, *scene, file).read(doc.root());
  } catch (const JsonTypeError& e) {
    // A shape of value no reader checked for (the field readers name their field themselves).
    throw SceneLoadError(file.string() + ": unexpected value (" + e.what() + ")");
  }
  return scene;
}

}  // namespace engine
