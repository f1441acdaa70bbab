/*
 * Parses JSON text into flat tables and answers typed queries on them. JsonParser moves p_ through
 * the text, adding a node for each value and a slot for each list entry or object member;
 * JsonDocument::parse then passes the filled tables to the document. A JsonValue finds its node by
 * index, checks the kind and reads the tables. Texts and keys stay in the document's own text
 * buffer, decoded in place and referred to by offset and size, so that buffer must keep its
 * contents as long as values are read.
 */
#include "engine/core/json_document.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/utf8.h"

namespace engine {

namespace {

using Kind = JsonValue::Kind;

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Recursive descent over the text, writing nodes as values begin and the
// entries of an array or object to a pending stack until it closes, when
// they move to the document's slot table in one piece.
class JsonParser {
 public:
  // Takes raw pointers into the document's text, so the text must already be in place and must not
  // be reallocated while the parser runs.
  JsonParser(JsonTables& doc, JsonLimits limits) : doc_(doc), limits_(limits) {
    text_ = doc_.text_.data();
    end_ = text_ + doc_.text_.size();
    p_ = text_;
    // A starting guess of one node per 16 bytes, 11 for a text of 160 bytes; the tables grow past
    // it when needed.
    doc_.nodes_.reserve(doc_.text_.size() / 16 + 1);
    doc_.slots_.reserve(doc_.text_.size() / 16 + 1);
  }

  void parse() {
    // Some editors start a UTF-8 file with a byte-order mark.
    if (std::string_view(p_, static_cast<std::size_t>(end_ - p_)).starts_with("\xEF\xBB\xBF")) p_ += 3;
    skip_space();
    if (p_ == end_) fail("the text is empty; a JSON value is expected");
    value(0);
    skip_space();
    // One value is the whole document: a second one, as in "{} {}", is an error.
    if (p_ != end_) fail("unexpected text after the value");
  }

 private:
  // Line and column are counted from the start of the text only when an error is thrown, so
  // parsing need not track them. Columns count bytes from 1. past_limit tells a broken JsonLimits
  // bound from a syntax error.
  [[noreturn]] void fail(const std::string& message, const char* at = nullptr, bool past_limit = false) const {
    const char* where = at ? at : p_;
    int line = 1;
    const char* line_start = text_;
    for (const char* q = text_; q < where; ++q)
      if (*q == '\n') {
        ++line;
        line_start = q + 1;
      }
    throw JsonSyntaxError(message, line, static_cast<int>(where - line_start) + 1, past_limit);
  }

  static bool eight_spaces(const char* p) {
    // The caller must make sure that eight bytes remain. memcpy allows any alignment, and byte
    // order does not matter as all eight bytes are equal.
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word == 0x2020202020202020ull;
  }

  // Whether the eight bytes at p are all plain text: none a quote, a
  // backslash, a control character or part of a UTF-8 sequence. Long texts
  // (a map's tile data) are read eight bytes a step.
  static bool plain_text(const char* p) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // A byte's high bit is set by each of these when that byte is a zero
    // (after the xor) or below 0x20; a byte of 0x80 and above stops it too.
    const auto zero_in = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
    // The xor turns a byte equal to the quote or backslash into zero, which zero_in detects. A
    // borrow may also flag the byte above a real match, but never without one, and only zero or
    // not is asked.
    const std::uint64_t special = zero_in(word ^ (kOnes * '"')) | zero_in(word ^ (kOnes * '\\')) |
                                  ((word - kOnes * 0x20) & ~word & kHigh) | (word & kHigh);
    return special == 0;
  }

  void skip_space() {
    // A newline and 20 spaces take one single step, two runs of eight and four more single steps.
    while (p_ != end_ && is_space(*p_)) {
      ++p_;
      // Indentation, as editors write it, in runs of eight spaces.
      while (end_ - p_ >= 8 && eight_spaces(p_)) p_ += 8;
    }
  }

  // Returns an index, not a reference, because adding nodes may move the table.
  std::uint32_t add_node(Kind kind) {
    doc_.nodes_.push_back({});
    doc_.nodes_.back().kind = kind;
    return static_cast<std::uint32_t>(doc_.nodes_.size() - 1);
  }

  // depth counts the arrays and objects open around this value: 0 at the top, one more for each
  // bracket entered.
  void value(int depth) {
    if (p_ == end_) fail("unexpected end of the text; a value is expected");
    switch (*p_) {
      case '{':
        return object(depth + 1);
      case '[':
        return array(depth + 1);
      case '"': {
        const std::uint32_t node = add_node(Kind::String);
        const auto [begin, size] = string();
        doc_.nodes_[node].begin = begin;
        doc_.nodes_[node].size = size;
        return;
      }
      case 't':
        return literal("true", Kind::Boolean, true);
      case 'f':
        return literal("false", Kind::Boolean, false);
      case 'n':
        return literal("null", Kind::Null, false);
      default:
        if (*p_ == '-' || is_digit(*p_)) return number();
        fail(std::string("unexpected character '") + printable(*p_) + "'; a value is expected");
    }
  }

  static std::string printable(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string(1, c);
    // Bytes outside printable ASCII are shown as hex, 0xE9 as \xe9, so the message itself stays
    // plain text.
    static const char digits[] = "0123456789abcdef";
    return std::string("\\x") + digits[u >> 4] + digits[u & 0xF];
  }

  void literal(std::string_view word, Kind kind, bool truth) {
    // The length test keeps the view inside the text. Only the word itself is compared: in "truex"
    // the x is left for the caller, which refuses it.
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      fail("unexpected word; true, false or null is expected");
    p_ += word.size();
    doc_.nodes_[add_node(kind)].boolean = truth;
  }

  void enter(int depth) {
    // Checked before descending further, which bounds the recursion and so the stack. With a limit
    // of 3, the third level is read and the fourth refused.
    if (depth > limits_.nesting)
      fail("nested deeper than " + std::to_string(limits_.nesting) + " levels; flatten the object tree", p_, true);
  }

  // An array or object at p_ (on its opening bracket): entries read by
  // `entry` until the closing bracket.
  template <class Entry>
  void container(int depth, Kind kind, char closing, const char* after_entry, Entry&& entry) {
    enter(depth);
    const std::uint32_t node = add_node(kind);
    // Entries of the containers still open lie below mark, this container's own from mark up. In
    // [1,[2,3]] the inner list starts at mark 2, moves its two entries out on closing, and leaves
    // the outer list's two in place.
    const std::size_t mark = pending_.size();
    ++p_;
    skip_space();
    if (p_ != end_ && *p_ == closing) {
      ++p_;
    } else {
      while (true) {
        skip_space();
        entry();
        skip_space();
        if (p_ != end_ && *p_ == ',') {
          ++p_;
          // Goes straight to another entry, so a closing bracket right after a comma is refused.
          continue;
        }
        if (p_ != end_ && *p_ == closing) {
          ++p_;
          break;
        }
        fail(after_entry);
      }
      // Reached only with at least one member, which the sort relies on when it starts at first +
      // 1.
      if (kind == Kind::Object) sort_members(mark);
    }
    close(node, mark);
  }

  std::uint32_t next_node() const { return static_cast<std::uint32_t>(doc_.nodes_.size()); }

  void array(int depth) {
    container(depth, Kind::Array, ']', "',' or ']' is expected after a list entry", [&] {
      // The index is noted before value runs: the next node added is this entry's own, ahead of
      // any nested in it. List entries have an empty key.
      pending_.push_back({0, 0, next_node()});
      value(depth);
    });
  }

  void object(int depth) {
    container(depth, Kind::Object, '}', "',' or '}' is expected after an object member", [&] {
      if (p_ == end_ || *p_ != '"') fail("a key in double quotes is expected");
      const auto [key_begin, key_size] = string();
      skip_space();
      if (p_ == end_ || *p_ != ':') fail("':' is expected after a key");
      ++p_;
      skip_space();
      // The key is already decoded in the text buffer, so the slot needs just its offset and size.
      pending_.push_back({key_begin, key_size, next_node()});
      value(depth);
    });
  }

  // Key order, and of a key written twice only the last.
  void sort_members(std::size_t mark) {
    // JsonValue::find searches by halves and depends on this order. The sort must be stable:
    // {"b":1,"a":2,"b":3} becomes a:2, b:1, b:3, and the later b is the one kept.
    const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(mark);
    auto key = [&](const JsonTables::Slot& s) { return doc_.text_at(s.key_begin, s.key_size); };
    auto before = [&](const JsonTables::Slot& a, const JsonTables::Slot& b) { return key(a) < key(b); };
    if (pending_.end() - first <= 16) {
      // Scene objects have a handful of keys: an insertion sort (stable) needs no buffer.
      for (auto i = first + 1; i < pending_.end(); ++i)
        for (auto j = i; j > first && before(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
    } else {
      std::stable_sort(first, pending_.end(), before);
    }
    auto out = first;
    for (auto i = first; i < pending_.end(); ++i) {
      // Equal keys are neighbours now; one followed by its equal is skipped. Its node stays in the
      // table, with no slot pointing to it.
      if (i + 1 < pending_.end() && key(*i) == key(*(i + 1))) continue;
      *out++ = *i;
    }
    pending_.erase(out, pending_.end());
  }

  void close(std::uint32_t node, std::size_t mark) {
    auto& n = doc_.nodes_[node];
    // Taken before the insert, as the entries land at the current end of the slot table. Nested
    // containers have closed by then, so these entries lie in one unbroken run that begin and size
    // describe.
    n.begin = static_cast<std::uint32_t>(doc_.slots_.size());
    n.size = static_cast<std::uint32_t>(pending_.size() - mark);
    doc_.slots_.insert(doc_.slots_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(mark), pending_.end());
    pending_.resize(mark);
  }

  // A string at p_ (on its opening quote), its escapes undone in place: the
  // decoded text is never longer than the written one.
  std::pair<std::uint32_t, std::uint32_t> string() {
    const char* const open = p_;
    ++p_;
    // The same place as p_, but writable; out falls behind p_ once an escape has been shortened.
    char* out = doc_.text_.data() + (p_ - text_);
    char* const begin = out;
    while (true) {
      const char* run = p_;
      while (end_ - p_ >= 8 && plain_text(p_)) p_ += 8;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80)
        ++p_;
      // Until the first escape, out equals run and nothing is moved. The two ranges may overlap,
      // hence memmove.
      if (out != run) std::memmove(out, run, static_cast<std::size_t>(p_ - run));
      out += p_ - run;
      // Counts bytes as written, escapes included, and is tested before the end of the text, so an
      // overlong text without a closing quote reports its length.
      if (static_cast<std::size_t>(p_ - open - 1) > limits_.text_bytes)
        fail("a text is longer than " + std::to_string(limits_.text_bytes) + " bytes; shorten it", open, true);
      if (p_ == end_) fail("a text has no closing '\"'", open);
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      if (c < 0x20) fail("a control character inside a text; write it as an escape such as \\n");
      if (c >= 0x80) {
        // A multi-byte character is checked and copied whole; a length of 0 means the bytes are
        // not valid UTF-8.
        const auto n = static_cast<std::ptrdiff_t>(utf8::sequence_length({p_, static_cast<std::size_t>(end_ - p_)}));
        if (n == 0) fail("a text that is not valid UTF-8");
        std::memmove(out, p_, static_cast<std::size_t>(n));
        out += n;
        p_ += n;
        continue;
      }
      out += escape(out);
    }
    ++p_;
    return {static_cast<std::uint32_t>(begin - doc_.text_.data()), static_cast<std::uint32_t>(out - begin)};
  }

  // The escape at p_ (on its backslash), written at out; returns the bytes.
  int escape(char* out) {
    if (end_ - p_ < 2) fail("a text has no closing '\"'");
    const char e = p_[1];
    p_ += 2;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        *out = e;
        return 1;
      case 'b':
        *out = '\b';
        return 1;
      case 'f':
        *out = '\f';
        return 1;
      case 'n':
        *out = '\n';
        return 1;
      case 'r':
        *out = '\r';
        return 1;
      case 't':
        *out = '\t';
        return 1;
      case 'u': {
        std::uint32_t cp = hex4();
        // Surrogates are halves of a UTF-16 pair, not characters, so one alone cannot be encoded.
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail("a \\u escape of a lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') fail("a high surrogate without its low surrogate");
          p_ += 2;
          const std::uint32_t low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) fail("a high surrogate without its low surrogate");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        return static_cast<int>(utf8::encode(cp, out));
      }
      default:
        // Steps back so that the error points at the backslash.
        p_ -= 2;
        fail("an unknown escape in a text (use \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX)");
    }
  }

  std::uint32_t hex4() {
    if (end_ - p_ < 4) fail("a \\u escape needs four hexadecimal digits");
    std::uint32_t cp = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hex_value(p_[i]);
      if (h < 0) fail("a \\u escape needs four hexadecimal digits");
      cp = cp * 16 + static_cast<std::uint32_t>(h);
    }
    // Moves on only after all four digits are read, so an error points at the first of them.
    p_ += 4;
    return cp;
  }

  void number() {
    // First walks the number by JSON's grammar, then converts exactly the characters from start to
    // p_.
    const char* const start = p_;
    auto digits = [&] {
      const char* d = p_;
      while (p_ != end_ && is_digit(*p_)) ++p_;
      return p_ - d;
    };
    if (*p_ == '-') ++p_;
    if (p_ != end_ && *p_ == '0') {
      // A leading zero stands alone: in 012 the 1 is left over and the caller refuses it.
      ++p_;
    } else if (digits() == 0) {
      fail("a number needs digits after '-'", start);
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      whole = false;
      if (digits() == 0) fail("a number needs digits after '.'", start);
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      whole = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (digits() == 0) fail("a number needs digits in its exponent", start);
    }
    // The spelling decides the kind: 5 is an Integer, while 5.0 and 5e0 are Floats.
    const std::uint32_t node = add_node(whole ? Kind::Integer : Kind::Float);
    auto& n = doc_.nodes_[node];
    if (whole) {
      const auto [end, ec] = std::from_chars(start, p_, n.integer);
      // from_chars leaves the target unchanged when the number does not fit, so it is clamped by
      // sign here: 99999999999999999999 becomes INT64_MAX.
      if (ec == std::errc::result_out_of_range) n.integer = *start == '-' ? INT64_MIN : INT64_MAX;
      return;
    }
    n.number = decimal(start, p_);
  }

  // Most scene numbers have few digits: those are exact as a whole number
  // times or divided by a power of ten up to 1e22, and one IEEE operation on
  // exact operands rounds correctly. Others go to strtod, whose decimal point
  // is the locale's.
  double decimal(const char* start, const char* end) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = start;
    const bool negative = *p == '-';
    if (negative) ++p;
    // For 0.00125 the loop ends with digits 125, count 3 and scale -5, so the result is 125 / 1e5.
    // In a very long number digits may wrap around, but count is then above 15 and digits goes
    // unused.
    std::uint64_t digits = 0;
    int count = 0;
    int scale = 0;
    bool fraction = false;
    for (; p != end && (is_digit(*p) || *p == '.'); ++p) {
      if (*p == '.') {
        fraction = true;
        continue;
      }
      if (fraction) --scale;
      // Leading zeros add nothing to count, though those after the point have already lowered
      // scale.
      if (digits == 0 && *p == '0') continue;
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
      ++count;
    }
    int exponent = 0;
    if (p != end) {
      ++p;
      const bool minus = *p == '-';
      if (*p == '+' || *p == '-') ++p;
      // The bound keeps a very long exponent from overflowing the int.
      for (; p != end && exponent < 100000; ++p) exponent = exponent * 10 + (*p - '0');
      if (minus) exponent = -exponent;
    }
    const int power = scale + exponent;
    // Whole numbers of up to 15 digits are below 2^53, so a double holds them exactly.
    if (count <= 15 && power >= -22 && power <= 22) {
      const double v =
          power < 0 ? static_cast<double>(digits) / kTens[-power] : static_cast<double>(digits) * kTens[power];
      return negative ? -v : v;
    }
    // strtod needs a terminated string, and the copy can take the locale's decimal point without
    // touching the document.
    std::string token(start, end);
    std::replace(token.begin(), token.end(), '.', *std::localeconv()->decimal_point);
    errno = 0;
    const double v = std::strtod(token.c_str(), nullptr);
    // ERANGE is also set for numbers too close to zero; those are kept as strtod returns them, and
    // only infinity is refused.
    if (errno == ERANGE && std::isinf(v))
      fail("the number " + std::string(start, end) + " is beyond the largest number", start);
    return v;
  }

  JsonTables& doc_;
  JsonLimits limits_;
  const char* text_;
  const char* end_;
  const char* p_;
  // Slots of the containers still open, the innermost last; empty again once the outermost has
  // closed.
  std::vector<JsonTables::Slot> pending_;
};

JsonDocument JsonDocument::parse(std::string text, JsonLimits limits) {
  // The tables live on the heap, so passing them to the document leaves their address unchanged.
  // If parsing throws, they are freed on the way out.
  auto tables = std::make_unique<JsonTables>();
  tables->text_ = std::move(text);
  JsonParser(*tables, limits).parse();
  return JsonDocument(std::move(tables));
}

std::string_view JsonValue::kind_name() const {
  switch (kind()) {
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return "true or false";
    case Kind::Integer:
    case Kind::Float:
      return "a number";
    case Kind::String:
      return "a text";
    case Kind::Array:
      return "a list";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

namespace {
[[noreturn]] void wrong_kind(const JsonValue& v, std::string_view wanted) {
  throw JsonTypeError("expected " + std::string(wanted) + ", found " + std::string(v.kind_name()));
}
}  // namespace

bool JsonValue::boolean() const {
  if (!is_boolean()) wrong_kind(*this, "true or false");
  return doc_->nodes_[node_].boolean;
}

std::int64_t JsonValue::integer() const {
  if (!is_number_integer()) wrong_kind(*this, "a whole number");
  // A Float is refused above rather than rounded, even when it is 2.0.
  return doc_->nodes_[node_].integer;
}

double JsonValue::number() const {
  // Accepts both number kinds; whole numbers beyond 2^53 may be rounded to the nearest double.
  if (is_number_integer()) return static_cast<double>(doc_->nodes_[node_].integer);
  if (kind() != Kind::Float) wrong_kind(*this, "a number");
  return doc_->nodes_[node_].number;
}

std::string_view JsonValue::text() const {
  if (!is_string()) wrong_kind(*this, "a text");
  const auto& n = doc_->nodes_[node_];
  // The view points into the document's text and lasts only as long as the document's tables.
  return doc_->text_at(n.begin, n.size);
}

JsonValue JsonValue::operator[](std::size_t i) const {
  if (!is_array()) wrong_kind(*this, "a list");
  const auto& n = doc_->nodes_[node_];
  if (i >= n.size) throw JsonTypeError("the list has no entry " + std::to_string(i));
  return doc_->member(n.begin + static_cast<std::uint32_t>(i)).value;
}

// A binary search over the members, which the parser left sorted by key. The range still in
// question runs from lo up to but not including hi. A value that is not an object gives no result
// instead of an error.
std::optional<JsonValue> JsonValue::find(std::string_view key) const {
  if (!is_object()) return std::nullopt;
  const auto& n = doc_->nodes_[node_];
  std::uint32_t lo = n.begin;
  std::uint32_t hi = n.begin + n.size;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const JsonMember m = doc_->member(mid);
    if (m.key == key) return m.value;
    if (m.key < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return std::nullopt;
}

JsonValue JsonValue::at(std::string_view key) const {
  // find returns nothing for other kinds too, so asking a list for a key also ends in "no member".
  if (auto v = find(key)) return *v;
  throw JsonTypeError("no member '" + std::string(key) + "'");
}

JsonEntryIterator<JsonValue> JsonValue::begin() const {
  const auto& n = doc_->nodes_[node_];
  // begin and end make the same choice on size(), so an empty value gives two equal iterators and
  // no slot is read.
  return {doc_, size() ? n.begin : 0};
}

JsonEntryIterator<JsonValue> JsonValue::end() const {
  const auto& n = doc_->nodes_[node_];
  return {doc_, size() ? n.begin + n.size : 0};
}

JsonValue::Members JsonValue::items() const {
  const auto& n = doc_->nodes_[node_];
  // The kind must be tested first: in a text's node, begin and size count bytes of the text, not
  // slots.
  return is_object() ? Members(doc_, n.begin, n.begin + n.size) : Members(doc_, 0, 0);
}

}  // namespace engine
