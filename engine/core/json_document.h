#pragma once
// A parsed JSON text, read-only, as scene files need it: one allocation for
// the texts and two flat tables for the values, instead of a heap node per
// value. A scene change reads the largest scene of the game, so this is on
// the path of every restart and every next level.
//
//   const JsonDocument doc = JsonDocument::parse(text, {.nesting = 64, .text_bytes = 10000});
//   for (const auto& [key, value] : doc.root().items()) ...
//
// Objects list their members sorted by key, and a key written twice keeps
// its last value: the order and the meaning of any JSON object map.

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/json_value.h"

namespace engine {

// What a parse refuses beyond the JSON grammar: nesting that would exhaust
// the stack of whoever walks the tree, and texts no scene has a use for.
struct JsonLimits {
  int nesting = 64;
  std::size_t text_bytes = 10000;
};

// Not JSON, or past a limit. `line` and `column` count from 1.
class JsonSyntaxError : public std::runtime_error {
 public:
  JsonSyntaxError(std::string message, int line, int column, bool past_limit)
      : std::runtime_error(std::move(message)), line(line), column(column), past_limit(past_limit) {}
  int line;
  int column;
  bool past_limit;
};

struct JsonMember {
  std::string_view key;
  JsonValue value;
};

// The parsed values. Held by a JsonDocument on the heap, so that values taken
// from a document stay valid when the document moves.
class JsonTables {
 private:
  friend class JsonDocument;
  friend class JsonValue;
  friend class JsonParser;
  template <class Entry>
  friend class JsonEntryIterator;

  // 16 bytes: a large scene's table is tens of megabytes, read back while
  // its objects are built.
  struct Node {
    JsonValue::Kind kind = JsonValue::Kind::Null;
    // Strings: where in text_. Arrays and objects: their first entry in slots_.
    std::uint32_t begin = 0;
    union {
      std::uint32_t size;  // strings: how long; arrays and objects: how many entries
      bool boolean;
      std::int64_t integer;
      double number = 0;
    };
  };
  // An entry of an array or object: the value's node and, for objects, the key.
  struct Slot {
    std::uint32_t key_begin;
    std::uint32_t key_size;
    std::uint32_t node;
  };

  std::string_view text_at(std::uint32_t begin, std::uint32_t size) const { return {text_.data() + begin, size}; }
  JsonMember member(std::uint32_t slot) const {
    const Slot& s = slots_[slot];
    return {text_at(s.key_begin, s.key_size), JsonValue(this, s.node)};
  }

  std::string text_;
  std::vector<Node> nodes_;
  std::vector<Slot> slots_;
};

class JsonDocument {
 public:
  // Throws JsonSyntaxError. The text is taken over: the document keeps the
  // strings in it, their escapes undone in place.
  static JsonDocument parse(std::string text, JsonLimits limits = {});

  JsonValue root() const { return {tables_.get(), 0}; }

 private:
  explicit JsonDocument(std::unique_ptr<JsonTables> tables) : tables_(std::move(tables)) {}
  std::unique_ptr<JsonTables> tables_;
};

// Steps over the entries of an array or object, yielding each as an Entry:
// the value alone, or the member with its key.
template <class Entry>
class JsonEntryIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = Entry;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Entry;
  JsonEntryIterator(const JsonTables* doc, std::uint32_t slot) : doc_(doc), slot_(slot) {}
  Entry operator*() const {
    if constexpr (std::is_same_v<Entry, JsonMember>)
      return doc_->member(slot_);
    else
      return doc_->member(slot_).value;
  }
  JsonEntryIterator& operator++() {
    ++slot_;
    return *this;
  }
  bool operator==(const JsonEntryIterator& other) const { return slot_ == other.slot_; }

 private:
  const JsonTables* doc_;
  std::uint32_t slot_;
};

class JsonValue::Members {
 public:
  Members(const JsonTables* doc, std::uint32_t begin, std::uint32_t end) : doc_(doc), begin_(begin), end_(end) {}
  JsonEntryIterator<JsonMember> begin() const { return {doc_, begin_}; }
  JsonEntryIterator<JsonMember> end() const { return {doc_, end_}; }

 private:
  const JsonTables* doc_;
  std::uint32_t begin_;
  std::uint32_t end_;
};

inline JsonValue::Kind JsonValue::kind() const { return doc_->nodes_[node_].kind; }

inline std::size_t JsonValue::size() const { return is_array() || is_object() ? doc_->nodes_[node_].size : 0; }

}  // namespace engine
