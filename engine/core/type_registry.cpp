#include "engine/core/type_registry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string map_literal(bool v) { return v ? "true" : "false"; }

std::string map_literal(long long v) { return std::to_string(v); }

namespace {
// The shortest text that reads back as the same number.
template <class F>
std::string shortest(F v, int most, F (*parse)(const char*, char**)) {
  if (!std::isfinite(v)) return "0";  // JSON has no infinity; no field of ours defaults to one
  char text[40];
  for (int digits = 1; digits <= most; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    if (parse(text, nullptr) == v) break;
  }
  return text;
}
}  // namespace

std::string map_literal(float v) { return shortest(v, 9, &std::strtof); }

std::string map_literal(double v) { return shortest(v, 17, &std::strtod); }

std::string map_literal(std::string_view v) {
  std::string out = "\"";
  for (const char ch : v) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(ch)));
      out += esc;
    } else {
      out += ch;
    }
  }
  return out + '"';
}

std::string map_literal(Color v) {
  char text[16];
  if (v.a == 255)
    std::snprintf(text, sizeof text, "\"#%02x%02x%02x\"", v.r, v.g, v.b);
  else
    std::snprintf(text, sizeof text, "\"#%02x%02x%02x%02x\"", v.r, v.g, v.b, v.a);
  return text;
}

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
