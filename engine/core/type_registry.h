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

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_reader.h"
#include "engine/core/object.h"
#include "engine/core/operation_binding.h"

namespace engine {

// A field as Tiled's custom types show it: its property type and its default
// as JSON, from a new component. Empty for lists, pairs and fields a type
// reads itself, which Tiled cannot type.
struct MapMember {
  std::string type;
  std::function<std::string(const Component&)> value;
};

std::string map_literal(bool v);
std::string map_literal(long long v);
std::string map_literal(float v);
std::string map_literal(double v);
std::string map_literal(std::string_view v);
std::string map_literal(Color v);

template <class M>
struct IsObjectRef : std::false_type {};
template <class T>
struct IsObjectRef<Ref<T>> : std::true_type {};

template <class T, class M>
MapMember map_member_of(M T::*member) {
  auto shown = [member](auto as) {
    return [member, as](const Component& c) { return map_literal(as(static_cast<const T&>(c).*member)); };
  };
  if constexpr (std::is_same_v<M, bool>)
    return {"bool", shown([](bool v) { return v; })};
  else if constexpr (std::is_integral_v<M>)
    return {"int", shown([](M v) { return static_cast<long long>(v); })};
  else if constexpr (std::is_floating_point_v<M>)
    return {"float", shown([](M v) { return v; })};
  else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, Color>)
    return {"string", shown([](const M& v) { return v; })};
  else if constexpr (IsObjectRef<M>::value)  // an object's path, none by default
    return {"string", [](const Component&) { return std::string("\"\""); }};
  else
    return {};
}

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const FieldReader&)> assign;
  // Names a reference field before the scene fills it, so a fault about a
  // reference the scene left out still names the field.
  std::function<void(Component&)> name_reference;
  // Numeric fields with a narrower range than any scene number.
  std::optional<NumberRange> range;
  MapMember map_member;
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

// How a map's drawn outline fills a field of a component: a rectangle gives
// its size, a polygon its points, a polyline its points in the map. With a
// line class, objects of that class make no object: their lines feed the
// component of the object they lie in (a layer or the map), appended in
// order, as points [x, y] or as segments [x0, y0, x1, y1]; one with a string
// property "gate" feeds gated_field and adds the gate's path to gate_field.
enum class MapOutline { Rectangle, Polygon, Polyline };
enum class MapLineItems { Points, Segments };

struct MapShapeInfo {
  MapOutline outline;
  std::string field;
  std::string line_class;
  MapLineItems items = MapLineItems::Points;
  std::string gated_field;
  std::string gate_field;
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<MapShapeInfo> map_shapes;

  const FieldInfo* find_field(std::string_view field) const;
  const OperationInfo* find_operation(std::string_view operation) const;

 private:
  // The fields' positions sorted by a hash of their names, for a scene that
  // looks up every field it sets: one name compared a lookup. Remade when the
  // fields have grown or moved.
  mutable std::vector<std::pair<std::uint64_t, std::size_t>> field_hashes_;
  mutable const FieldInfo* hashed_fields_ = nullptr;
  mutable std::size_t hashed_count_ = 0;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    FieldInfo info{name,
                   [member](Component& c, const FieldReader& r) { r.read(static_cast<T&>(c).*member); },
                   {},
                   {},
                   map_member_of(member)};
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
         {},
         {}});
    return *this;
  }

  // The field a map object of this class fills from its outline.
  TypeBuilder& map_shape(MapOutline outline, std::string field) {
    info_.map_shapes.push_back({outline, std::move(field), {}, MapLineItems::Points, {}, {}});
    return *this;
  }
  // The field that lines of `line_class` in a map fill on the object they
  // lie in; see MapShapeInfo for the gate fields.
  TypeBuilder& map_line(std::string line_class, std::string field, MapLineItems items = MapLineItems::Points,
                        std::string gated_field = {}, std::string gate_field = {}) {
    info_.map_shapes.push_back({MapOutline::Polyline, std::move(field), std::move(line_class), items,
                                std::move(gated_field), std::move(gate_field)});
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
  // Every type's map lines (the shapes with a line class).
  std::vector<std::pair<const TypeInfo*, const MapShapeInfo*>> map_lines() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
  std::map<std::type_index, const TypeInfo*> by_type_;
};

}  // namespace engine
