#pragma once
// A value inside a JSON document: a handle of two words, declared apart from
// the document and its reader so that a header can name values without them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A value asked for as what it is not ("text" of a number, a missing key).
class JsonTypeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class JsonTables;
struct JsonMember;
template <class Entry>
class JsonEntryIterator;

// A value inside a document; valid while the document lives. Cheap to copy.
class JsonValue {
 public:
  enum class Kind : std::uint8_t { Null, Boolean, Integer, Float, String, Array, Object };

  Kind kind() const;  // inline, with the tables: include json_document.h to call it
  bool is_null() const { return kind() == Kind::Null; }
  bool is_boolean() const { return kind() == Kind::Boolean; }
  bool is_number() const { return kind() == Kind::Integer || kind() == Kind::Float; }
  bool is_number_integer() const { return kind() == Kind::Integer; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }
  // What the kind is called in a message: "a number", "a list", ...
  std::string_view kind_name() const;

  // Each throws JsonTypeError when the value is of another kind.
  bool boolean() const;
  // Whole numbers past 64 bits are held at the nearest 64-bit end.
  std::int64_t integer() const;
  double number() const;  // whole numbers too
  std::string_view text() const;

  // Arrays and objects: how many entries. Others: 0.
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // The array's entry i; JsonTypeError past the end or on a non-array.
  JsonValue operator[](std::size_t i) const;
  // The object's member of that key, if it has one (none for non-objects).
  std::optional<JsonValue> find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key).has_value(); }
  // The member of that key; JsonTypeError when there is none.
  JsonValue at(std::string_view key) const;

  // An array's entries (an object's member values, in key order).
  JsonEntryIterator<JsonValue> begin() const;
  JsonEntryIterator<JsonValue> end() const;
  class Members;
  // An object's members, sorted by key; none for a non-object.
  Members items() const;

 private:
  friend class JsonDocument;
  friend class JsonTables;
  JsonValue(const JsonTables* doc, std::uint32_t node) : doc_(doc), node_(node) {}
  const JsonTables* doc_;
  std::uint32_t node_;
};

}  // namespace engine
