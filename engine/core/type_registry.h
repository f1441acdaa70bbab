#pragma once
// The per-type table of component fields and operations, by name.
//
// Each component type declares itself once:
//
//   void Loading::describe(engine::TypeRegistry& types) {
//     types.add<Loading>("Loading")
//         .field("delaytime", &Loading::delaytime)
//         .field("m_Text", &Loading::m_Text)
//         .operation("Load", &Loading::Load);
//   }
//
// The scene loader fills fields by these names and binds controls and
// delayed calls to operations by these names.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/json_document.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/run_error.h"

namespace engine {

class AudioClip;

class SceneLoadError : public RunError {
 public:
  explicit SceneLoadError(const std::string& message) : RunError(message, kExitBrokenScene) {}
};

// Every number in a scene file is finite and no larger than this: positions
// of the town, sizes in pixels and delays in seconds all stay far below it.
constexpr double kSceneNumberLimit = 1e6;

// The values a numeric field accepts, ends included.
struct NumberRange {
  double min;
  double max;
};

// A call of an operation bound in a scene file: a button's press, a toggle.
//   "onClick": {"target": "Canvas/Manager", "component": "GameManager",
//               "operation": "Selectlevel", "arg": 3}
// "component" may be left out when the target has one component with that
// operation; "arg" is an integer, number, string or object path.
struct OperationBinding {
  Component* target = nullptr;
  std::string operation;
  std::variant<std::monostate, int, float, std::string, Object*> arg;
  explicit operator bool() const { return target != nullptr; }
};

// Where a value sits in a scene file ("file: object 'Canvas/Panel':
// component 'Label': field 'text'"), put into words only when a message
// needs it: a scene has thousands of fields and almost never a fault.
class SceneContext {
 public:
  virtual std::string text() const = 0;

 protected:
  ~SceneContext() = default;
};

// What reading a field needs of the scene being read.
class SceneLookup {
 public:
  // An object by its path from the scene's root, or null.
  virtual Object* find(std::string_view path) = 0;
  virtual OperationBinding bind(JsonValue value, const SceneContext& where) = 0;

 protected:
  ~SceneLookup() = default;
};

// Reads one field's value from a scene file. Errors name the scene file, the
// object path, the component and the field.
class FieldReader {
 public:
  FieldReader(JsonValue value, const SceneContext& where, std::string_view field, SceneLookup& scene,
              std::optional<NumberRange> range = std::nullopt)
      : value_(value), where_(where), field_(field), scene_(scene), range_(range) {}

  void read(bool& out) const;
  void read(int& out) const;
  void read(float& out) const;
  void read(double& out) const;
  void read(std::string& out) const;
  void read(std::vector<std::string>& out) const;
  void read(std::vector<int>& out) const;
  void read(std::vector<float>& out) const;
  void read(Vec2& out) const;
  void read(Color& out) const;
  void read(std::vector<Color>& out) const;
  void read(OperationBinding& out) const;
  // A sound file under assets/sounds, loaded once (engine/audio).
  void read(AudioClip& out) const;
  void read(Ref<Object>& out) const { out.assign(object(), field_name()); }
  void read(RefList<Object>& out) const { out.assign(objects(), field_name()); }
  template <class T>
  void read(Ref<T>& out) const {
    out.assign(component_of<T>(object()), field_name());
  }
  template <class T>
  void read(RefList<T>& out) const {
    std::vector<T*> typed;
    for (Object* o : objects()) typed.push_back(component_of<T>(o));
    out.assign(std::move(typed), field_name());
  }

  // For engine modules with structured fields (keyframes, waypoints, shapes).
  JsonValue json() const { return value_; }
  // One number or [x, y] point inside such a field, checked like any other.
  float number(JsonValue item) const;
  Vec2 point(JsonValue item, const std::string& expected = "[x, y]") const;
  // The field's value as a list of [x, y] points: `not_a_list` is the
  // message when it is no list, `each` what every point is expected as.
  std::vector<Vec2> points(const std::string& not_a_list, const std::string& each) const;
  // Throws SceneLoadError with the context and the message.
  [[noreturn]] void fail(const std::string& message) const;
  std::string field_name() const { return std::string(field_); }
  // An object path, or null for none.
  Object* object() const;
  std::vector<Object*> objects() const;

 private:
  template <class T>
  T* component_of(Object* o) const {
    if (o == nullptr) return nullptr;
    T* c = o->get_component<T>();
    if (c == nullptr) fail("object '" + o->path() + "' has no component of the field's type");
    return c;
  }

  JsonValue value_;
  const SceneContext& where_;
  std::string_view field_;
  SceneLookup& scene_;
  std::optional<NumberRange> range_;
};

using OperationArg = std::variant<std::monostate, int, float, std::string, Object*>;

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const FieldReader&)> assign;
  // Names a reference field before the scene fills it, so a fault about a
  // reference the scene left out still names the field.
  std::function<void(Component&)> name_reference;
  // Numeric fields with a narrower range than any scene number.
  std::optional<NumberRange> range;
};

template <class M>
struct IsSceneReference : std::false_type {};
template <class T>
struct IsSceneReference<Ref<T>> : std::true_type {};
template <class T>
struct IsSceneReference<RefList<T>> : std::true_type {};

// What a binding of an operation must supply as its "arg".
enum class ArgKind { None, Int, Float, String, Object };

struct OperationInfo {
  std::string name;
  ArgKind arg_kind;
  std::function<void(Component&, const OperationArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* find_field(std::string_view field) const;
  const OperationInfo* find_operation(std::string_view operation) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    FieldInfo info{name, [member](Component& c, const FieldReader& r) { r.read(static_cast<T&>(c).*member); }, {}, {}};
    if constexpr (IsSceneReference<M>::value) {
      info.name_reference = [member, name](Component& c) {
        auto& ref = static_cast<T&>(c).*member;
        ref.assign(ref.raw_all(), name);
      };
    }
    info_.fields.push_back(std::move(info));
    return *this;
  }
  // A numeric field (or [x, y]) whose values must lie in range.
  template <class M>
  TypeBuilder& field(std::string name, M T::*member, NumberRange range) {
    field(std::move(name), member);
    info_.fields.back().range = range;
    return *this;
  }
  // A field read by the type itself, for values that are not plain members.
  TypeBuilder& field(std::string name, std::function<void(T&, const FieldReader&)> reader) {
    info_.fields.push_back(
        {std::move(name),
         [reader = std::move(reader)](Component& c, const FieldReader& r) { reader(static_cast<T&>(c), r); },
         {},
         {}});
    return *this;
  }

  TypeBuilder& operation(std::string name, void (T::*op)()) {
    return operation(std::move(name), std::function<void(T&)>(op));
  }
  // An operation made by the type, for families of operations that one table
  // describes.
  TypeBuilder& operation(std::string name, std::function<void(T&)> op) {
    info_.operations.push_back({std::move(name), ArgKind::None,
                                [op = std::move(op)](Component& c, const OperationArg&) { op(static_cast<T&>(c)); }});
    return *this;
  }
  TypeBuilder& operation(std::string name, void (T::*op)(int)) {
    info_.operations.push_back({std::move(name), ArgKind::Int, [op](Component& c, const OperationArg& a) {
                                  (static_cast<T&>(c).*op)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
                                }});
    return *this;
  }
  TypeBuilder& operation(std::string name, void (T::*op)(float)) {
    info_.operations.push_back({std::move(name), ArgKind::Float, [op](Component& c, const OperationArg& a) {
                                  (static_cast<T&>(c).*op)(std::holds_alternative<float>(a) ? std::get<float>(a)
                                                                                            : 0.0f);
                                }});
    return *this;
  }
  TypeBuilder& operation(std::string name, void (T::*op)(const std::string&)) {
    return operation(std::move(name), std::function<void(T&, const std::string&)>(op));
  }
  TypeBuilder& operation(std::string name, std::function<void(T&, const std::string&)> op) {
    info_.operations.push_back(
        {std::move(name), ArgKind::String, [op = std::move(op)](Component& c, const OperationArg& a) {
           op(static_cast<T&>(c), std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string{});
         }});
    return *this;
  }
  // An operation that takes a component of the bound object (an input field).
  template <class A>
  TypeBuilder& operation(std::string name, void (T::*op)(A&)) {
    info_.operations.push_back({std::move(name), ArgKind::Object, [op](Component& c, const OperationArg& a) {
                                  Object* o = std::holds_alternative<Object*>(a) ? std::get<Object*>(a) : nullptr;
                                  A* arg = o ? o->get_component<A>() : nullptr;
                                  if (arg == nullptr) throw_missing_reference("argument of the bound operation");
                                  (static_cast<T&>(c).*op)(*arg);
                                }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  template <class T>
  TypeBuilder<T> add(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->create = [] { return std::make_unique<T>(); };
    TypeInfo& ref = *info;
    by_type_[std::type_index(typeid(T))] = &ref;
    types_[std::move(name)] = std::move(info);
    return TypeBuilder<T>(ref);
  }
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(const std::type_info& type) const;
  // The table of the type a live component was created from.
  const TypeInfo* of(const Component& component) const { return find(component.type_name()); }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
  std::map<std::type_index, const TypeInfo*> by_type_;
};

}  // namespace engine
