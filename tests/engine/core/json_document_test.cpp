// The scene files' JSON reader: the grammar to the letter (what it takes and
// what it refuses, with the line and column), numbers exactly as the C
// library reads them, texts with their escapes undone, and the limits.

#include "engine/core/json_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"

namespace {

using engine::JsonDocument;
using engine::JsonSyntaxError;
using engine::JsonTypeError;
using engine::JsonValue;

// One document holds each kind of value, with a fraction, an exponent, empty containers and
// nesting, so a reader that mixes up two kinds fails on a known index.
TEST(JsonDocument, ReadsEveryKindOfValue) {
  const auto doc = JsonDocument::parse(R"( {"list": [1, -2, 3.5, -0.25e2, true, false, null, "a", [], {}],
                                            "nested": {"deeper": [[7]]}} )");
  const JsonValue root = doc.root();
  ASSERT_TRUE(root.is_object());
  const JsonValue list = root.at("list");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0].integer(), 1);
  EXPECT_EQ(list[1].integer(), -2);
  EXPECT_TRUE(list[1].is_number_integer());
  // A number written with a fraction is not an integer to the reader, while -2 above is. Callers
  // can tell the two apart by is_number_integer.
  EXPECT_DOUBLE_EQ(list[2].number(), 3.5);
  EXPECT_FALSE(list[2].is_number_integer());
  EXPECT_DOUBLE_EQ(list[3].number(), -25.0);
  EXPECT_TRUE(list[4].boolean());
  EXPECT_FALSE(list[5].boolean());
  EXPECT_TRUE(list[6].is_null());
  EXPECT_EQ(list[7].text(), "a");
  EXPECT_TRUE(list[8].is_array() && list[8].empty());
  EXPECT_TRUE(list[9].is_object() && list[9].empty());
  EXPECT_EQ(root.at("nested").at("deeper")[0][0].integer(), 7);
  int seen = 0;
  // Iterating must visit the same ten elements as indexing does. The four numbers are 1, -2, 3.5
  // and -0.25e2.
  for (const JsonValue v : list) seen += v.is_number() ? 1 : 0;
  EXPECT_EQ(seen, 4);
}

// The order is by key, not as written: "zeta" comes first in the text and last in the listing. Of
// the two "alpha" members only the later one, 4, survives, in the listing as well as in the
// lookup.
TEST(JsonDocument, ObjectsListTheirKeysInOrderAndKeepTheLastOfAKeyWrittenTwice) {
  const auto doc = JsonDocument::parse(R"({"zeta": 1, "alpha": 2, "mid": 3, "alpha": 4})");
  std::string keys;
  for (const auto& [key, value] : doc.root().items())
    keys += std::string(key) + "=" + std::to_string(value.integer()) + " ";
  EXPECT_EQ(keys, "alpha=4 mid=3 zeta=1 ");
  EXPECT_EQ(doc.root().find("mid")->integer(), 3);
  EXPECT_FALSE(doc.root().find("beta"));
  // Past the insertion sort's size, the same rule.
  std::string many = "{";
  // Counting down from 40 writes each of the 20 keys twice, the smaller number last: k5 gets 25
  // and then 5, k0 gets 40 and then 20. The sort must therefore keep equal keys in their written
  // order, or the wrong one would win.
  for (int i = 40; i > 0; --i) many += "\"k" + std::to_string(i % 20) + "\": " + std::to_string(i) + ",";
  // Overwrites the comma left after the last member, which the grammar would refuse.
  many.back() = '}';
  const auto big = JsonDocument::parse(many);
  EXPECT_EQ(big.root().size(), 20u);
  EXPECT_EQ(big.root().at("k5").integer(), 5);
  EXPECT_EQ(big.root().at("k0").integer(), 20);
}

TEST(JsonDocument, TextsHaveTheirEscapesUndone) {
  const auto doc = JsonDocument::parse(
      R"(["a\"b\\c\/d", "\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude8c", "caf\u00e9 \u0041", "\u0000x", "bus 🚌 é"])");
  const JsonValue v = doc.root();
  EXPECT_EQ(v[0].text(), "a\"b\\c/d");
  EXPECT_EQ(v[1].text(), "\b\f\n\r\t");
  EXPECT_EQ(v[2].text(), "\xc3\xa9\xe2\x82\xac");
  EXPECT_EQ(v[3].text(), "\xf0\x9f\x9a\x8c");
  EXPECT_EQ(v[4].text(), "caf\xc3\xa9 A");
  EXPECT_EQ(v[5].text(), std::string_view("\0x", 2));
  EXPECT_EQ(v[6].text(), "bus \xf0\x9f\x9a\x8c \xc3\xa9");
}

// Long texts are read eight bytes a step: a character that ends the plain
// run is found at every place in a step.
TEST(JsonDocument, LongTextsStopAtEachEscapeControlAndUtf8Byte) {
  // `written` is the piece as it stands in the JSON text, `read` what it must become. The last
  // two, a control character and a byte that is never UTF-8, must be refused wherever they stand.
  const struct {
    std::string written, read;  // read empty: refused
  } specials[] = {{"\\\"", "\""}, {"\\n", "\n"}, {"\xc3\xa9", "\xc3\xa9"}, {"\x01", ""}, {"\xff", ""}};
  for (const auto& special : specials)
    for (std::size_t before = 0; before < 20; ++before) {
      // The special piece moves through offsets 0 to 19 while the filler stays 19 letters long, so
      // it meets each of the eight places in a step at least twice. The second text ends in its
      // closing quote after the same number of letters, which tests that stop as well.
      const std::string a(before, 'a'), b(19 - before, 'b');
      const std::string text = "[\"" + a + special.written + b + "\", \"" + a + "\"]";
      if (special.read.empty()) {
        EXPECT_THROW(JsonDocument::parse(text), JsonSyntaxError) << text;
        continue;
      }
      const auto doc = JsonDocument::parse(text);
      // Both sides of the special piece are compared, so a step that skips or repeats bytes after
      // an escape shows up in the trailing letters.
      EXPECT_EQ(doc.root()[0].text(), a + special.read + b) << text;
      EXPECT_EQ(doc.root()[1].text(), a) << text;
    }
}

// Comparison is exact, not within a tolerance: a reader that rounds the last bit differently from
// strtod fails. The fixed cases sit where rounding is hard or the range ends, such as 4.9e-324,
// the smallest double above zero, and 1e-400, which becomes zero.
TEST(JsonDocument, NumbersAreTheCLibrarysToTheLastBit) {
  const char* const cases[] = {
      "0.1",      "-0.0",   "3.14159265358979",       "1e22",     "1e23",    "123456789012345.6",
      "2.5e-300", "1e-400", "1.7976931348623157e308", "0.000001", "4.9e-324"};
  for (const char* text : cases) {
    const auto doc = JsonDocument::parse(text);
    const double expected = std::strtod(text, nullptr);
    EXPECT_EQ(doc.root().number(), expected) << text;
    // -0.0 equals 0.0 under ==, so the sign needs its own check.
    EXPECT_EQ(std::signbit(doc.root().number()), std::signbit(expected)) << text;
  }
  // The fixed seed gives the same 20000 numbers on each run, so a failure can be repeated.
  std::mt19937 random(9);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    const int whole = static_cast<int>(random() % 8);
    // A longer whole part must not begin with 0, which JSON refuses, so 1 is added to its first
    // digits. With `whole` 0 or 1 nothing follows them; with 3, a start between 1 and 10 gets two
    // more digits.
    text += std::to_string(random() % 10 + (whole ? 1 : 0));
    for (int d = 1; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
    text += ".";
    for (int d = 0, n = 1 + static_cast<int>(random() % 12); d < n; ++d) text += static_cast<char>('0' + random() % 10);
    // About a third of the numbers get an exponent from -30 to 29, which stays far from overflow,
    // so the parse has no reason to throw.
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
    const double expected = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(JsonDocument::parse(text).root().number(), expected) << text;
  }
}

// A JsonValue taken before the move must still read its text afterwards, so it may not depend on
// the address of the JsonDocument object itself.
TEST(JsonDocument, ValuesStayValidWhenTheDocumentMoves) {
  auto doc = JsonDocument::parse(R"({"name": "Bus", "seats": [40]})");
  const JsonValue name = doc.root().at("name");
  std::vector<JsonDocument> held;
  held.push_back(std::move(doc));
  // Growing the vector makes it reallocate several times, which relocates the first document again
  // after the move into the vector.
  for (int i = 0; i < 64; ++i) held.push_back(JsonDocument::parse("[]"));
  EXPECT_EQ(name.text(), "Bus");
  EXPECT_EQ(held.front().root().at("seats")[0].integer(), 40);
}

// The mark is skipped at the very start only. After the value the same three bytes are stray text
// and a syntax error.
TEST(JsonDocument, SkipsAByteOrderMark) {
  EXPECT_EQ(JsonDocument::parse("\xEF\xBB\xBF[1]").root()[0].integer(), 1);
  EXPECT_THROW(JsonDocument::parse("[1]\xEF\xBB\xBF"), JsonSyntaxError);
}

// The first number is exactly INT64_MAX and must be read as itself. The other two lie beyond the
// range and are clamped to the nearer end instead of wrapping or being refused.
TEST(JsonDocument, WholeNumbersPast64BitsAreHeldAtTheEnds) {
  const auto doc = JsonDocument::parse("[9223372036854775807, 99999999999999999999, -99999999999999999999]");
  EXPECT_EQ(doc.root()[0].integer(), INT64_MAX);
  EXPECT_EQ(doc.root()[1].integer(), INT64_MAX);
  EXPECT_EQ(doc.root()[2].integer(), INT64_MIN);
}

struct BadText {
  const char* what;
  // A std::string and not a char pointer, because one case holds a NUL byte in its middle.
  std::string text;
  // Lines and columns count from 1. The position is where reading could not go on, or the start of
  // the token when the whole token is at fault.
  int line;
  int column;
  // Only a part of the message, looked up inside e.what(), so the wording around it may change.
  const char* message;
};

class JsonDocumentRefuses : public ::testing::TestWithParam<BadText> {};

TEST_P(JsonDocumentRefuses, NamingTheLineAndColumn) {
  // A try block instead of EXPECT_THROW, since the caught error's line, column and text are
  // needed. FAIL returns from the test when nothing is thrown.
  try {
    JsonDocument::parse(GetParam().text);
    FAIL() << "parsed";
  } catch (const JsonSyntaxError& e) {
    EXPECT_EQ(e.line, GetParam().line);
    EXPECT_EQ(e.column, GetParam().column);
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    // A grammar fault must not look like an exceeded limit; the limit test below expects the
    // opposite flag.
    EXPECT_FALSE(e.past_limit);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, JsonDocumentRefuses,
    ::testing::Values(BadText{"empty", "  \n", 2, 1, "empty"}, BadText{"trailing comma", "[1,]", 1, 4, "a value"},
                      BadText{"missing colon", "{\"a\" 1}", 1, 6, "':'"},
                      BadText{"missing comma", "{\"a\": 1\n \"b\": 2}", 2, 2, "','"},
                      BadText{"unquoted key", "{a: 1}", 1, 2, "key in double quotes"},
                      BadText{"leading zero", "01", 1, 2, "after the value"},
                      BadText{"bare minus", "[-]", 1, 2, "digits"}, BadText{"no fraction", "1.", 1, 1, "digits"},
                      BadText{"no exponent", "1e+", 1, 1, "exponent"},
                      BadText{"overflow", "[\n1e400]", 2, 1, "beyond the largest number"},
                      BadText{"unclosed text", "\"abc", 1, 1, "closing"},
                      BadText{"unknown escape", "\"a\\x\"", 1, 3, "unknown escape"},
                      BadText{"short unicode escape", "\"\\u12\"", 1, 4, "four hexadecimal"},
                      BadText{"lone high surrogate", "\"\\ud800x\"", 1, 8, "low surrogate"},
                      BadText{"lone low surrogate", "\"\\udc00\"", 1, 8, "lone low surrogate"},
                      BadText{"control character", "\"a\tb\"", 1, 3, "control character"},
                      BadText{"invalid UTF-8", "\"a\xff\"", 1, 3, "UTF-8"},
                      BadText{"overlong UTF-8", "\"\xc0\xaf\"", 1, 2, "UTF-8"},
                      BadText{"UTF-8 surrogate", "\"\xed\xa0\x80\"", 1, 2, "UTF-8"},
                      BadText{"cut UTF-8", "\"\xe2\x82", 1, 2, "UTF-8"},
                      BadText{"misspelt word", "[tru]", 1, 2, "true, false or null"},
                      BadText{"NUL byte", std::string("[1,\0 2]", 7), 1, 4, "unexpected character '\\x00'"},
                      BadText{"text after the value", "{} {}", 1, 4, "after the value"},
                      BadText{"unclosed list", "[1, 2", 1, 6, "','"}),
    testing_support::ByWhat{});

TEST(JsonDocument, RefusesNestingAndTextsPastTheLimits) {
  const engine::JsonLimits limits{.nesting = 4, .text_bytes = 8};
  // Both limits are inclusive: three lists and an object make exactly 4 levels, and the text is
  // exactly 8 bytes long.
  EXPECT_NO_THROW(JsonDocument::parse("[[[{\"a\": \"12345678\"}]]]", limits));
  const struct {
    const char* text;
    const char* message;
  } cases[] = {{"[[[\n[[1]]]]]", "nested deeper than 4 levels"}, {"[\"ok\",\n \"123456789\"]", "longer than 8 bytes"}};
  for (const auto& c : cases) {
    try {
      JsonDocument::parse(c.text, limits);
      ADD_FAILURE() << "parsed " << c.text;
    } catch (const JsonSyntaxError& e) {
      EXPECT_TRUE(e.past_limit);
      EXPECT_EQ(e.line, 2);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A hostile depth stops at the limit instead of at the end of the stack.
  EXPECT_THROW(JsonDocument::parse(std::string(1000000, '['), limits), JsonSyntaxError);
}

// Reading a value as another kind, an index equal to the size and a missing key with at() all
// throw. The softer questions do not: size() of a text is 0 and find() on a list comes back empty.
TEST(JsonDocument, AskingAValueForWhatItIsNotThrowsATypeError) {
  const auto doc = JsonDocument::parse(R"({"n": 1, "s": "x", "l": [1]})");
  const JsonValue root = doc.root();
  EXPECT_THROW(root.at("n").text(), JsonTypeError);
  EXPECT_THROW(root.at("s").number(), JsonTypeError);
  EXPECT_THROW(root.at("s").boolean(), JsonTypeError);
  EXPECT_THROW(root.at("l")[1], JsonTypeError);
  EXPECT_THROW(root.at("missing"), JsonTypeError);
  EXPECT_THROW(root[0], JsonTypeError);
  EXPECT_EQ(root.at("s").size(), 0u);
  EXPECT_FALSE(root.at("l").find("n"));
}

// The same value as nlohmann-json's, which read the scene files before: kinds,
// numbers to the bit, texts, keys in order. Whole numbers past 64 bits are
// the one known difference (there a float, here held at the end).
bool same_value(const nlohmann::json& reference, JsonValue ours) {
  using Type = nlohmann::json::value_t;
  // The reference's kind drives the comparison, and the value read here must match it in kind as
  // well as in content.
  switch (reference.type()) {
    case Type::null:
      return ours.is_null();
    case Type::boolean:
      return ours.is_boolean() && ours.boolean() == reference.get<bool>();
    case Type::number_integer:
      return ours.is_number_integer() && ours.integer() == reference.get<std::int64_t>();
    case Type::number_unsigned:
      // nlohmann keeps whole numbers up to the unsigned 64-bit maximum in this kind. The reference
      // is cut to INT64_MAX first, so 9223372036854775808 is expected to read as
      // 9223372036854775807.
      return ours.is_number_integer() && ours.integer() == static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                               reference.get<std::uint64_t>(), INT64_MAX));
    case Type::number_float: {
      const double v = reference.get<double>();
      // Whole numbers too large for 64 bits are floats in the reference but integers here. The
      // bound lies just under 2^63, about 9.223e18, so a smaller float that was wrongly read as an
      // integer still counts as a difference.
      if (ours.is_number_integer()) return std::fabs(v) >= 9.2e18 && ours.integer() == (v > 0 ? INT64_MAX : INT64_MIN);
      return ours.is_number() && ours.number() == v && std::signbit(ours.number()) == std::signbit(v);
    }
    case Type::string:
      return ours.is_string() && ours.text() == reference.get<std::string>();
    case Type::array:
      // The sizes must agree before the loop, because indexing past the end throws a JsonTypeError
      // instead of giving false.
      if (!ours.is_array() || ours.size() != reference.size()) return false;
      for (std::size_t i = 0; i < reference.size(); ++i)
        if (!same_value(reference[i], ours[i])) return false;
      return true;
    case Type::object: {
      if (!ours.is_object() || ours.size() != reference.size()) return false;
      // nlohmann's object is a map sorted by key, so walking both in step also checks the order of
      // items(). The size check above keeps this iterator from running past its end.
      auto member = ours.items().begin();
      for (const auto& [key, value] : reference.items()) {
        if ((*member).key != key || !same_value(value, (*member).value)) return false;
        ++member;
      }
      return true;
    }
    default:
      return false;
  }
}

// Pieces of the game's scene files and a few hand-made texts, damaged a few
// bytes at a time: both readers take or refuse each alike.
TEST(JsonDocument, TakesAndRefusesDamagedScenesAsTheReferenceReaderDoes) {
  // The hand-made seeds hold numbers at the edges of rounding and range, escapes, raw UTF-8 and a
  // key written twice, features that random damage would rarely build by itself.
  std::vector<std::string> seeds = {
      R"([1.5e3, -0.0, 12345678901234567, 1e-400, 0.1, 3.14159265358979323846e10, -2E-5, 4.9e-324, 0.000001234e-3])",
      R"(["a\u00e9\ud83d\ude8c\n\t\"", "é€🚌", {"b": 1, "a": 2, "b": 3, "c": {"x": [true, false, null]}}])"};
  for (const char* scene : {"Splash.json", "LevelSelection.json", "styles.json"}) {
    std::ifstream in(std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / scene);
    std::ostringstream text;
    text << in.rdbuf();
    seeds.push_back(text.str());
  }
  // Damage draws from characters that mean something to JSON, plus stray UTF-8 bytes and those of
  // the byte order mark, so it tends to hit the grammar and not just change a letter in a text.
  const std::string bytes = "{}[]\",:\\/0123456789.eE+-tfnul \n\t\x80\xc3\xa9\xef\xbb\xbf\xed\xf0";
  std::mt19937 random(5);
  int taken = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[random() % seeds.size()];
    // Long files are cut to a random stretch of 2000 bytes to keep 20000 rounds quick. The modulus
    // keeps the whole stretch inside the text.
    if (text.size() > 4000) text = text.substr(random() % (text.size() - 2000), 2000);
    // One to four damages a round. An erase can empty a short text, and then the modulus by its
    // size below would divide by zero, so the loop stops there.
    for (int k = 0, n = 1 + static_cast<int>(random() % 4); k < n && !text.empty(); ++k) {
      const std::size_t at = random() % text.size();
      const char byte = bytes[random() % bytes.size()];
      switch (random() % 4) {
        case 0:
          text[at] = byte;
          break;
        case 1:
          text.insert(at, 1, byte);
          break;
        case 2:
          // May ask for more bytes than remain; std::string::erase stops at the end.
          text.erase(at, 1 + random() % 3);
          break;
        default:
          // Repeats one byte up to ten times, which builds runs such as nested brackets or long
          // digit strings.
          text.insert(at, std::string(1 + random() % 10, byte));
      }
    }
    std::optional<nlohmann::json> reference;
    try {
      // The base exception is caught because nlohmann reports a number beyond double's range as
      // out_of_range, not as a parse error, and the reader here refuses such a number too.
      reference = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
    }
    std::optional<JsonDocument> ours;
    try {
      // Limits far beyond what a damaged seed can reach, so a refusal comes from the grammar
      // alone. The reference reader has no such limits to match.
      ours.emplace(JsonDocument::parse(text, {.nesting = 100000, .text_bytes = std::size_t{1} << 30}));
    } catch (const JsonSyntaxError&) {
    }
    // Stops at the first disagreement and prints the damaged text, which can then be added as a
    // case of its own.
    ASSERT_EQ(ours.has_value(), reference.has_value()) << text;
    if (reference) {
      ASSERT_TRUE(same_value(*reference, ours->root())) << text;
      ++taken;
    }
  }
  // Guards the test itself: if nearly all texts were refused, the two readers would agree without
  // same_value comparing much.
  EXPECT_GT(taken, 1000) << "too few damaged texts were still JSON to compare values";
}

}  // namespace
