// Reading a scene file: build the object tree and its components first, then
// fill the fields, so a field may name any object of the scene.

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"

namespace engine {

using nlohmann::json;

namespace detail {

struct PendingFields {
  Component* component;
  const TypeInfo* type;
  const json* desc;
  std::string context;
};

const char* const kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};

bool known_object_key(const std::string& key) {
  for (const char* k : kObjectKeys)
    if (key == k) return true;
  return false;
}

Vec2 read_vec2(const json& v, const std::string& context, const char* what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw SceneLoadError(context + ": '" + what + "' expects [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

class SceneFileReader {
 public:
  SceneFileReader(Engine& engine, Scene& scene, std::string file)
      : engine_(engine), scene_(scene), file_(std::move(file)) {}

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
    if (desc.contains("position")) o.local().position = read_vec2(desc["position"], context, "position");
    if (desc.contains("rotation")) {
      if (!desc["rotation"].is_number()) throw SceneLoadError(context + ": 'rotation' expects degrees");
      o.local().rotation = desc["rotation"].get<float>();
    }
    if (desc.contains("scale")) o.local().scale = read_vec2(desc["scale"], context, "scale");
    if (desc.contains("components")) {
      if (!desc["components"].is_array()) throw SceneLoadError(context + ": 'components' expects a list");
      for (const auto& c : desc["components"]) add_component(o, c, context);
    }
    if (desc.contains("children")) {
      if (!desc["children"].is_array()) throw SceneLoadError(context + ": 'children' expects a list");
      for (const auto& child : desc["children"]) build(child, &o);
    }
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
    pending_.push_back({&added, info, &desc, context + ": component '" + type + "'"});
  }

  void fill(const PendingFields& p) {
    for (const auto& f : p.type->fields)
      if (f.name_reference) f.name_reference(*p.component);
    for (const auto& [key, value] : p.desc->items()) {
      if (key == "type" || key == "enabled") continue;
      const FieldInfo* field = p.type->find_field(key);
      const std::string context = p.context + ": field '" + key + "'";
      if (field == nullptr) {
        std::string known;
        for (const auto& f : p.type->fields) known += (known.empty() ? "" : ", ") + f.name;
        throw SceneLoadError(p.context + ": unknown field '" + key + "' (fields: " + (known.empty() ? "none" : known) +
                             ")");
      }
      FieldReader reader(
          value, context, [this](std::string_view path) { return scene_.find(path); },
          [this](const json& v, const std::string& ctx) { return bind(v, ctx); });
      field->assign(*p.component, reader);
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
    const std::string& kind = info->arg_kind;
    if (kind.empty()) {
      if (!arg.is_null()) throw SceneLoadError(context + ": operation '" + op + "' takes no argument");
    } else if (kind == "int") {
      if (!arg.is_number_integer())
        throw SceneLoadError(context + ": operation '" + op + "' needs a whole-number \"arg\"");
      binding.arg = arg.get<int>();
    } else if (kind == "float") {
      if (!arg.is_number()) throw SceneLoadError(context + ": operation '" + op + "' needs a number \"arg\"");
      binding.arg = arg.get<float>();
    } else if (kind == "string") {
      if (!arg.is_string()) throw SceneLoadError(context + ": operation '" + op + "' needs a text \"arg\"");
      binding.arg = arg.get<std::string>();
    } else {
      if (!arg.is_string()) throw SceneLoadError(context + ": operation '" + op + "' needs an object path \"arg\"");
      Object* o = scene_.find(arg.get<std::string>());
      if (o == nullptr) throw SceneLoadError(context + ": no object at path '" + arg.get<std::string>() + "'");
      binding.arg = o;
    }
    return binding;
  }

  Engine& engine_;
  Scene& scene_;
  std::string file_;
  std::vector<PendingFields> pending_;
};

}  // namespace detail

std::unique_ptr<Scene> Engine::read_scene_file(const std::filesystem::path& file, std::string name, int list_index) {
  std::ifstream in(file);
  if (!in)
    throw SceneLoadError(file.string() + ": cannot open the scene file; check that it exists under assets/scenes");
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::parse_error& e) {
    throw SceneLoadError(file.string() + ": not valid JSON: " + e.what());
  }
  auto scene = std::make_unique<Scene>(*this, std::move(name), list_index);
  detail::SceneFileReader(*this, *scene, file.string()).read(doc);
  return scene;
}

}  // namespace engine
