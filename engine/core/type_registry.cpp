/*
 * Turns default values into JSON text and answers lookups in the table of component types. A
 * TypeBuilder fills a TypeInfo; after that the registry finds the type by name or by C++ type, and
 * the TypeInfo finds its own fields and operations. A lookup that finds nothing gives nullptr. The
 * pointers handed out lead into storage the registry owns, so a field or operation pointer lasts
 * only until more are added to that type.
 */
#include "engine/core/type_registry.h"

#include <algorithm>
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
  // Adds a significant digit until the text reads back as v: 0.1f stops at "0.1", where printing
  // all nine digits would give 0.100000001. Parsing must be done in F's own precision, as strtod
  // of "0.1" does not equal 0.1f. Nine digits suffice for a float and 17 for a double, so the last
  // try is right as well.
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

namespace {
std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}
}  // namespace

const FieldInfo* TypeInfo::find_field(std::string_view field) const {
  // An address or size other than the remembered one means the vector grew or moved, so the index
  // is remade. A field renamed in place would go unnoticed.
  if (hashed_fields_ != fields.data() || hashed_count_ != fields.size()) {
    field_hashes_.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) field_hashes_.emplace_back(name_hash(fields[i].name), i);
    // Stable: of a name given twice, the first field is found.
    std::stable_sort(field_hashes_.begin(), field_hashes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    hashed_fields_ = fields.data();
    hashed_count_ = fields.size();
  }
  const std::uint64_t h = name_hash(field);
  auto at = std::lower_bound(field_hashes_.begin(), field_hashes_.end(), h,
                             [](const auto& entry, std::uint64_t key) { return entry.first < key; });
  // Different names can share a hash, so the name itself decides among the neighbours with equal
  // hashes.
  for (; at != field_hashes_.end() && at->first == h; ++at)
    if (fields[at->second].name == field) return &fields[at->second];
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

// Matches the exact type given to add; a base class of it is not found.
const TypeInfo* TypeRegistry::find(const std::type_info& type) const {
  const auto it = by_type_.find(std::type_index(type));
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> all;
  for (const auto& [name, info] : types_) all.push_back(name);
  return all;
}

// Sorted by type name, and within a type in the order its shapes were declared.
std::vector<std::pair<const TypeInfo*, const MapShapeInfo*>> TypeRegistry::map_lines() const {
  std::vector<std::pair<const TypeInfo*, const MapShapeInfo*>> lines;
  for (const auto& [name, info] : types_)
    for (const auto& shape : info->map_shapes)
      if (!shape.line_class.empty()) lines.emplace_back(info.get(), &shape);
  return lines;
}

}  // namespace engine
