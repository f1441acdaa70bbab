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
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"

namespace engine {

using nlohmann::json;

namespace detail {

// Where a component's field came from when not from the scene file itself,
// by field name: "style 'panel' in .../styles.json".
using FieldOrigins = std::map<std::string, std::string, std::less<>>;

struct PendingFields {
  Component* component;
  const TypeInfo* type;
  const json* desc;
  std::string context;
  FieldOrigins origins;
};

const char* const kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};

bool known_object_key(const std::string& key) {
  for (const char* k : kObjectKeys)
    if (key == k) return true;
  return false;
}

// Limits that keep a damaged or hostile file from exhausting the stack or
// memory; the game's own scenes stay far below them.
constexpr std::size_t kSceneFileBytesLimit = 32 * 1024 * 1024;
constexpr int kNestingLimit = 64;
constexpr std::size_t kTextBytesLimit = 10000;

// Checks nesting depth and text lengths before the file is parsed, so the
// message can give the line.
void check_limits(const std::string& text, const std::string& file) {
  // Jumps from one quote or bracket to the next (the C library's scan is far
  // quicker than a loop over every character); lines are counted only for a
  // message. A NUL byte ends the scan: the parser stops there too.
  const char* const begin = text.c_str();
  auto line_at = [&](const char* at) { return std::to_string(1 + std::count(begin, at, '\n')); };
  int depth = 0;
  for (const char* p = begin + std::strcspn(begin, "\"[{]}"); *p != '\0'; p += 1 + std::strcspn(p + 1, "\"[{]}")) {
    if (*p == '"') {
      const char* end = p + 1 + std::strcspn(p + 1, "\"\\");
      while (*end == '\\' && end[1] != '\0') end += 2 + std::strcspn(end + 2, "\"\\");
      if (static_cast<std::size_t>(end - p - 1) > kTextBytesLimit)
        throw SceneLoadError(file + ": line " + line_at(p + kTextBytesLimit + 1) + ": a text is longer than " +
                             std::to_string(kTextBytesLimit) + " bytes; shorten it");
      if (*end == '\0') return;
      p = end;
    } else if (*p == '[' || *p == '{') {
      if (++depth > kNestingLimit)
        throw SceneLoadError(file + ": line " + line_at(p) + ": nested deeper than " + std::to_string(kNestingLimit) +
                             " levels; flatten the object tree");
    } else {
      --depth;
    }
  }
}

std::string read_text(const std::filesystem::path& file, std::string_view missing) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw SceneLoadError(file.string() + ": " + std::string(missing));
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kSceneFileBytesLimit)
    throw SceneLoadError(file.string() + ": the file is larger than " +
                         std::to_string(kSceneFileBytesLimit / (1024 * 1024)) + " MB; split the scene");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneLoadError(file.string() + ": " + std::string(missing));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool is_palette_name(const std::string& text) {
  if (text.size() < 2 || text[0] != '@') return false;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '_') return false;
  return true;
}

bool uses_palette(const json& desc) {
  for (const auto& [key, value] : desc.items())
    if (value.is_string() && is_palette_name(value.get<std::string>())) return true;
  return false;
}

class StyleSheet {
 public:
  explicit StyleSheet(std::filesystem::path file) : file_(std::move(file)) {}

  // The component's fields with its styles under them and palette names
  // replaced by colours; origins names the style or palette entry of each
  // field that came from the sheet.
  json apply(const json& desc, const std::string& context, FieldOrigins& origins) {
    load();
    json merged = json::object();
    if (desc.contains("style")) {
      const json& names = desc["style"];
      if (!names.is_string() && !names.is_array())
        throw SceneLoadError(context + ": 'style' expects a style name or a list of them");
      for (const auto& name : names.is_string() ? json::array({names}) : names) {
        if (!name.is_string()) throw SceneLoadError(context + ": 'style' expects style names");
        const auto found = styles_.find(name.get<std::string>());
        if (found == styles_.end())
          throw SceneLoadError(context + ": no style '" + name.get<std::string>() + "' in " + file_.string() +
                               "; add it there or check the spelling");
        for (const auto& [key, value] : found->second.items()) {
          merged[key] = value;
          origins[key] = "style '" + found->first + "' in " + file_.string();
        }
      }
    }
    for (const auto& [key, value] : desc.items()) {
      if (key == "style") continue;
      merged[key] = value;
      origins.erase(key);
    }
    for (auto& [key, value] : merged.items()) {
      if (!value.is_string() || !is_palette_name(value.get<std::string>())) continue;
      const std::string name = value.get<std::string>();
      value = colour(value, context + ": field '" + key + "'");
      origins[key] = "palette colour '" + name + "' in " + file_.string();
    }
    return merged;
  }

 private:
  void load() {
    if (loaded_) return;
    loaded_ = true;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    const json doc = read_scene_json(file_, "cannot read the style sheet; it must be a file");
    if (!doc.is_object()) throw SceneLoadError(file_.string() + ": expects {\"palette\": {...}, \"styles\": {...}}");
    for (const auto& [key, value] : doc.items())
      if (key != "palette" && key != "styles")
        throw SceneLoadError(file_.string() + ": unknown key '" + key + "' (a style sheet has palette and styles)");
    palette_ = doc.value("palette", json::object());
    if (!palette_.is_object()) throw SceneLoadError(file_.string() + ": 'palette' expects {\"name\": \"#rrggbb\"}");
    for (const auto& [name, value] : palette_.items())
      if (!value.is_string())
        throw SceneLoadError(file_.string() + ": palette colour '" + name + "' expects a text such as \"#16213a\"");
    const json styles = doc.value("styles", json::object());
    if (!styles.is_object()) throw SceneLoadError(file_.string() + ": 'styles' expects {\"name\": {fields}}");
    for (const auto& [name, fields] : styles.items()) {
      if (!fields.is_object() || fields.contains("type") || fields.contains("style"))
        throw SceneLoadError(file_.string() + ": style '" + name +
                             "' expects component fields (no \"type\" or \"style\")");
      styles_[name] = fields;
    }
  }

  json colour(const json& value, const std::string& context) const {
    const std::string name = value.get<std::string>().substr(1);
    if (!palette_.contains(name))
      throw SceneLoadError(context + ": no palette colour '" + name + "' in " + file_.string() +
                           "; add it to the palette or check the spelling");
    return palette_[name];
  }

  std::filesystem::path file_;
  bool loaded_ = false;
  json palette_ = json::object();
  std::map<std::string, json, std::less<>> styles_;
};

class SceneFileReader {
 public:
  SceneFileReader(Engine& engine, Scene& scene, const std::filesystem::path& file)
      : engine_(engine), scene_(scene), file_(file.string()), styles_(file.parent_path() / "styles.json") {}

  void read(const json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw SceneLoadError(file_ + ": expects {\"objects\": [...]} at the top");
    for (const auto& desc : doc["objects"]) build(desc, nullptr);
    for (const auto& pending : pending_) fill(pending);
  }

 private:
  void build(const json& desc, Object* parent) {
    const std::string where = parent ? file_ + ": object under '" + parent->path() + "'" : file_ + ": root object";
    if (!desc.is_object()) throw SceneLoadError(where + ": expects an object {\"name\": ...}");
    if (!desc.contains("name") || !desc["name"].is_string() || desc["name"].get<std::string>().empty())
      throw SceneLoadError(where + ": every object needs a non-empty \"name\"");
    const std::string name = desc["name"].get<std::string>();
    if (name.find('/') != std::string::npos)
      throw SceneLoadError(where + ": object name '" + name + "' may not contain '/'");
    Object& o = parent ? parent->add_child(name) : scene_.add_root(name);
    const std::string context = file_ + ": object '" + o.path() + "'";
    for (const auto& [key, value] : desc.items())
      if (!known_object_key(key))
        throw SceneLoadError(context + ": unknown key '" + key +
                             "' (objects have name, tag, active, position, rotation, scale, components, children)");
    if (desc.contains("tag")) {
      if (!desc["tag"].is_string()) throw SceneLoadError(context + ": 'tag' expects a text");
      o.set_tag(desc["tag"].get<std::string>());
    }
    if (desc.contains("active")) {
      if (!desc["active"].is_boolean()) throw SceneLoadError(context + ": 'active' expects true or false");
      o.set_active(desc["active"].get<bool>());
    }
    if (desc.contains("position")) value_reader(desc["position"], context, "position").read(o.local().position);
    if (desc.contains("rotation")) {
      if (!desc["rotation"].is_number()) throw SceneLoadError(context + ": 'rotation' expects degrees");
      value_reader(desc["rotation"], context, "rotation").read(o.local().rotation);
    }
    if (desc.contains("scale")) value_reader(desc["scale"], context, "scale").read(o.local().scale);
    if (desc.contains("components")) {
      if (!desc["components"].is_array()) throw SceneLoadError(context + ": 'components' expects a list");
      for (const auto& c : desc["components"]) add_component(o, c, context);
    }
    if (desc.contains("children")) {
      if (!desc["children"].is_array()) throw SceneLoadError(context + ": 'children' expects a list");
      for (const auto& child : desc["children"]) build(child, &o);
    }
  }

  FieldReader value_reader(const json& value, const std::string& context, const std::string& key) {
    return FieldReader(
        value, context + ": '" + key + "'", [this](std::string_view path) { return scene_.find(path); },
        [this](const json& v, const std::string& ctx) { return bind(v, ctx); });
  }

  void add_component(Object& o, const json& desc, const std::string& context) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
      throw SceneLoadError(context + ": every component needs a \"type\"");
    const std::string type = desc["type"].get<std::string>();
    const TypeInfo* info = engine_.types().find(type);
    if (info == nullptr) throw SceneLoadError(context + ": unknown component type '" + type + "'");
    auto component = info->create();
    component->type_name_ = &info->name;
    if (desc.contains("enabled")) {
      if (!desc["enabled"].is_boolean())
        throw SceneLoadError(context + ": component '" + type + "': 'enabled' expects true or false");
      component->enabled_ = desc["enabled"].get<bool>();
    }
    Component& added = o.add_component(std::move(component));
    const std::string where = context + ": component '" + type + "'";
    const json* fields = &desc;
    FieldOrigins origins;
    if (desc.contains("style") || uses_palette(desc))
      fields = &styled_.emplace_back(styles_.apply(desc, where, origins));
    pending_.push_back({&added, info, fields, where, std::move(origins)});
  }

  void fill(const PendingFields& p) {
    for (const auto& f : p.type->fields)
      if (f.name_reference) f.name_reference(*p.component);
    for (const auto& [key, value] : p.desc->items()) {
      if (key == "type" || key == "enabled") continue;
      const FieldInfo* field = p.type->find_field(key);
      const auto origin = p.origins.find(key);
      const std::string from = origin != p.origins.end() ? " (from " + origin->second + ")" : "";
      const std::string context = p.context + ": field '" + key + "'" + from;
      if (field == nullptr) {
        std::string known;
        for (const auto& f : p.type->fields) known += (known.empty() ? "" : ", ") + f.name;
        throw SceneLoadError(p.context + ": unknown field '" + key + "'" + from +
                             " (fields: " + (known.empty() ? "none" : known) + ")");
      }
      FieldReader reader(
          value, context, [this](std::string_view path) { return scene_.find(path); },
          [this](const json& v, const std::string& ctx) { return bind(v, ctx); }, field->range);
      try {
        field->assign(*p.component, reader);
      } catch (const json::exception& e) {
        // A shape of value the field's reader did not check for.
        throw SceneLoadError(context + ": unexpected value (" + e.what() + ")");
      }
    }
  }

  OperationBinding bind(const json& v, const std::string& context) {
    if (v.is_null()) return {};
    if (!v.is_object() || !v.contains("target") || !v.contains("operation") || !v["target"].is_string() ||
        !v["operation"].is_string())
      throw SceneLoadError(context + ": expects {\"target\": \"path\", \"operation\": \"name\"} or null");
    const std::string path = v["target"].get<std::string>();
    const std::string op = v["operation"].get<std::string>();
    Object* target = scene_.find(path);
    if (target == nullptr) throw SceneLoadError(context + ": no object at path '" + path + "'");
    Component* component = nullptr;
    const OperationInfo* info = nullptr;
    if (v.contains("component")) {
      if (!v["component"].is_string())
        throw SceneLoadError(context + ": \"component\" expects a component type name such as \"Button\"");
      const std::string type = v["component"].get<std::string>();
      component = target->get_component(type);
      if (component == nullptr)
        throw SceneLoadError(context + ": object '" + path + "' has no component '" + type + "'");
      if (const TypeInfo* t = engine_.types().find(type)) info = t->find_operation(op);
    } else {
      for (const auto& c : target->components()) {
        const TypeInfo* t = engine_.types().of(*c);
        if (t && (info = t->find_operation(op))) {
          component = c.get();
          break;
        }
      }
    }
    if (info == nullptr)
      throw SceneLoadError(context + ": object '" + path + "' has no operation '" + op + "'; check the spelling");
    OperationBinding binding;
    binding.target = component;
    binding.operation = op;
    const json arg = v.value("arg", json());
    switch (info->arg_kind) {
      case ArgKind::None:
        if (!arg.is_null()) throw SceneLoadError(context + ": operation '" + op + "' takes no argument");
        break;
      case ArgKind::Int: {
        if (!arg.is_number_integer())
          throw SceneLoadError(context + ": operation '" + op + "' needs a whole-number \"arg\"");
        int value = 0;
        value_reader(arg, context, "arg").read(value);
        binding.arg = value;
        break;
      }
      case ArgKind::Float: {
        if (!arg.is_number()) throw SceneLoadError(context + ": operation '" + op + "' needs a number \"arg\"");
        float value = 0;
        value_reader(arg, context, "arg").read(value);
        binding.arg = value;
        break;
      }
      case ArgKind::String:
        if (!arg.is_string()) throw SceneLoadError(context + ": operation '" + op + "' needs a text \"arg\"");
        binding.arg = arg.get<std::string>();
        break;
      case ArgKind::Object: {
        if (!arg.is_string()) throw SceneLoadError(context + ": operation '" + op + "' needs an object path \"arg\"");
        Object* o = scene_.find(arg.get<std::string>());
        if (o == nullptr) throw SceneLoadError(context + ": no object at path '" + arg.get<std::string>() + "'");
        binding.arg = o;
        break;
      }
    }
    return binding;
  }

  Engine& engine_;
  Scene& scene_;
  std::string file_;
  StyleSheet styles_;
  std::deque<json> styled_;  // components' fields with their styles applied
  std::vector<PendingFields> pending_;
};

}  // namespace detail

nlohmann::json read_scene_json(const std::filesystem::path& file, std::string_view missing) {
  const std::string text = detail::read_text(file, missing);
  detail::check_limits(text, file.string());
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    throw SceneLoadError(file.string() + ": not valid JSON: " + e.what());
  }
}

std::unique_ptr<Scene> Engine::read_scene_file(const std::filesystem::path& file, std::string name, int list_index) {
  const json doc = read_scene_json(file, "cannot open the scene file; check that it exists under assets/scenes");
  auto scene = std::make_unique<Scene>(*this, std::move(name), list_index);
  try {
    detail::SceneFileReader(*this, *scene, file).read(doc);
  } catch (const json::exception& e) {
    // A shape of value no reader checked for (the field readers name their field themselves).
    throw SceneLoadError(file.string() + ": unexpected value (" + e.what() + ")");
  }
  return scene;
}

}  // namespace engine
