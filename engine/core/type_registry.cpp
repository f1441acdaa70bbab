#include "engine/core/type_registry.h"

namespace engine {

const FieldInfo* TypeInfo::find_field(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::find_operation(std::string_view operation) const {
  for (const auto& op : operations)
    if (op.name == operation) return &op;
  return nullptr;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  const auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(const std::type_info& type) const {
  const auto it = by_type_.find(std::type_index(type));
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> all;
  for (const auto& [name, info] : types_) all.push_back(name);
  return all;
}

std::vector<std::pair<const TypeInfo*, const MapShapeInfo*>> TypeRegistry::map_lines() const {
  std::vector<std::pair<const TypeInfo*, const MapShapeInfo*>> lines;
  for (const auto& [name, info] : types_)
    for (const auto& shape : info->map_shapes)
      if (!shape.line_class.empty()) lines.emplace_back(info.get(), &shape);
  return lines;
}

}  // namespace engine
