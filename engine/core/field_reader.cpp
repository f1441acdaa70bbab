/*
 * Turns the JSON value of one component field into a typed value, or throws a SceneLoadError that
 * begins with the field's place in the scene. Each overload checks the JSON kind before it reads,
 * since the JsonValue accessors throw errors without that place. Lists check their entries through
 * number, point or a nested FieldReader that shares the same context. Object paths and operations
 * are resolved by the SceneLookup.
 */
#include "engine/core/field_reader.h"

#include <cmath>
#include <sstream>

#include "engine/core/json_document.h"

namespace engine {

void FieldReader::fail(const std::string& message) const { throw SceneLoadError(where_.text() + ": " + message); }

void FieldReader::read(bool& out) const {
  if (!value_.is_boolean()) fail("expects true or false");
  out = value_.boolean();
}

namespace {
// Default stream formatting keeps limits short: 0.5 stays 0.5, and a million prints as 1e+06.
std::string format_limit(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
}  // namespace

float FieldReader::number(JsonValue item) const {
  if (!item.is_number()) fail("expects a number");
  const double v = item.number();
  // A field without its own range still gets the limit for the whole scene.
  const NumberRange range = range_.value_or(NumberRange{-kSceneNumberLimit, kSceneNumberLimit});
  // NaN compares false with both limits, so it needs its own test. The check is made on the
  // double, before narrowing to float.
  if (!std::isfinite(v) || v < range.min || v > range.max)
    fail("expects a number from " + format_limit(range.min) + " to " + format_limit(range.max));
  return static_cast<float>(v);
}

Vec2 FieldReader::point(JsonValue item, const std::string& expected) const {
  // The size is tested before the entries are indexed, because indexing past the end throws an
  // error that names no field.
  if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number()) fail("expects " + expected);
  return {number(item[0]), number(item[1])};
}

std::vector<Vec2> FieldReader::points(const std::string& not_a_list, const std::string& each) const {
  if (!value_.is_array()) fail(not_a_list);
  std::vector<Vec2> out;
  for (const JsonValue item : value_) out.push_back(point(item, each));
  return out;
}

void FieldReader::read(int& out) const {
  // Goes by how the number is written: 2.0 and 2e0 are refused, 2 is accepted.
  if (!value_.is_number_integer()) fail("expects a whole number");
  const std::int64_t v = value_.integer();
  // Whole numbers too large for 64 bits arrive clamped to the 64-bit limits, so they fail here
  // too.
  if (v < INT32_MIN || v > INT32_MAX) fail("number is out of the 32-bit range");
  if (range_ && (v < range_->min || v > range_->max))
    fail("expects a whole number from " + format_limit(range_->min) + " to " + format_limit(range_->max));
  out = static_cast<int>(v);
}

void FieldReader::read(float& out) const { out = number(value_); }

void FieldReader::read(double& out) const {
  // Called for its checks alone; the value is read again below because the returned float would
  // lose precision.
  number(value_);
  out = value_.number();
}

void FieldReader::read(std::string& out) const {
  if (!value_.is_string()) fail("expects a text in double quotes");
  out = value_.text();
}

void FieldReader::read(std::vector<std::string>& out) const {
  if (!value_.is_array()) fail("expects a list of texts");
  // The list from the file replaces what the field held before. A bad entry throws midway and
  // leaves out partly filled.
  out.clear();
  for (const JsonValue item : value_) {
    if (!item.is_string()) fail("expects a list of texts");
    out.emplace_back(item.text());
  }
}

void FieldReader::read(std::vector<int>& out) const {
  if (!value_.is_array()) fail("expects a list of whole numbers");
  out.clear();
  for (const JsonValue item : value_) {
    if (!item.is_number_integer()) fail("expects a list of whole numbers");
    // The nested reader applies the 32-bit check and the field's range to the entry.
    FieldReader(item, where_, field_, scene_, range_).read(out.emplace_back());
  }
}

void FieldReader::read(std::vector<float>& out) const {
  if (!value_.is_array()) fail("expects a list of numbers");
  out.clear();
  for (const JsonValue item : value_) out.push_back(number(item));
}

void FieldReader::read(Vec2& out) const { out = point(value_); }

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with 0-255 parts.
void FieldReader::read(Color& out) const {
  if (value_.is_string()) {
    const std::string_view s = value_.text();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail("expects a colour like \"#rrggbb\" or \"#rrggbbaa\"");
    // Alpha starts at 255, so a colour written without it is opaque.
    std::uint8_t parts[4] = {0, 0, 0, 255};
    // Each step reads two digits after the '#': in "#ff8000", i = 0, 2, 4 reads ff, 80, 00 and
    // gives 255, 128, 0.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = hex_digit(s[i + 1]);
      const int lo = hex_digit(s[i + 2]);
      if (hi < 0 || lo < 0) fail("expects a colour like \"#rrggbb\" or \"#rrggbbaa\"");
      parts[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return;
  }
  if (value_.is_array() && (value_.size() == 3 || value_.size() == 4)) {
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < value_.size(); ++i) {
      const JsonValue part = value_[i];
      if (!part.is_number_integer() || part.integer() < 0 || part.integer() > 255)
        fail("expects colour parts from 0 to 255");
      parts[i] = static_cast<std::uint8_t>(part.integer());
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return;
  }
  fail("expects a colour like \"#rrggbb\" or [r, g, b, a]");
}

void FieldReader::read(std::vector<Color>& out) const {
  if (!value_.is_array()) fail("expects a list of colours [\"#rrggbb\", ...]");
  out.clear();
  for (std::size_t i = 0; i < value_.size(); ++i)
    FieldReader(value_[i], where_, field_, scene_).read(out.emplace_back());
}

void FieldReader::read(OperationBinding& out) const { out = scene_.bind(value_, where_); }

Object* FieldReader::object() const {
  // null is a valid way to say "no object"; a path that leads nowhere is an error.
  if (value_.is_null()) return nullptr;
  if (!value_.is_string()) fail("expects an object path like \"Canvas/Panel\" or null");
  const std::string_view path = value_.text();
  Object* found = scene_.find(path);
  if (found == nullptr) fail("no object at path '" + std::string(path) + "'; " + scene_.missing(path));
  return found;
}

std::vector<Object*> FieldReader::objects() const {
  if (!value_.is_array()) fail("expects a list of object paths");
  std::vector<Object*> found;
  for (const JsonValue item : value_) {
    FieldReader entry(item, where_, field_, scene_);
    // A null entry stays in the list as a null pointer, so positions match the file.
    found.push_back(entry.object());
  }
  return found;
}

}  // namespace engine
