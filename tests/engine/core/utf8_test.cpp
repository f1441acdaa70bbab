// What counts as UTF-8, what replaces what does not, and encoding back.

#include "engine/core/utf8.h"

#include <gtest/gtest.h>

namespace {

using engine::utf8::kReplacement;

// One row drives several checks: the decoded code points, their count and whether the bytes are
// valid. A row whose expected text has no U+FFFD is also encoded back to the same bytes.
struct Case {
  const char* name;
  std::string bytes;
  std::u32string decoded;  // each invalid byte as U+FFFD
};

// The rows sit on both sides of each limit: C1 BF is overlong where C2 80 is the first good pair,
// and ED 9F BF is good where ED A0 80 is a surrogate. A row holding a NUL gives its length,
// 1+2+3+4 = 10 bytes, since a plain literal would end at the NUL. Some literals are split because
// a hex escape would take a following "b" or "A" as another digit.
const Case kCases[] = {
    {"empty", "", U""},
    {"ascii", "Bus 7", U"Bus 7"},
    {"two bytes", "\xC3\xAB", U"\u00EB"},
    {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
    {"four bytes", "\xF0\x9F\x9A\x8C", U"\U0001F68C"},
    {"smallest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
     std::u32string(U"\0\u0080\u0800\U00010000", 4)},
    {"largest of each length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\u007F\u07FF\uFFFF\U0010FFFF"},
    {"overlong two bytes", "\xC0\xAF", {kReplacement, kReplacement}},
    {"overlong two bytes, C1 lead", "\xC1\xBF", {kReplacement, kReplacement}},
    {"overlong three bytes", "\xE0\x80\xAF", {kReplacement, kReplacement, kReplacement}},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", {kReplacement, kReplacement, kReplacement, kReplacement}},
    {"high surrogate", "\xED\xA0\x80", {kReplacement, kReplacement, kReplacement}},
    {"low surrogate", "\xED\xBF\xBF", {kReplacement, kReplacement, kReplacement}},
    {"last before the surrogates", "\xED\x9F\xBF", U"\uD7FF"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", {kReplacement, kReplacement, kReplacement, kReplacement}},
    {"lead byte F5", "\xF5\x80\x80\x80", {kReplacement, kReplacement, kReplacement, kReplacement}},
    {"byte FF",
     "a\xFF"
     "b",
     {U'a', kReplacement, U'b'}},
    {"lone continuation", "\x80", {kReplacement}},
    {"cut two bytes at the end", "a\xC3", {U'a', kReplacement}},
    {"cut three bytes at the end", "\xE2\x82", {kReplacement, kReplacement}},
    {"cut four bytes before a letter",
     "\xF0\x9F\x9A"
     "A",
     {kReplacement, kReplacement, kReplacement, U'A'}},
    {"lead byte where a continuation belongs", "\xC3\xC3\xAB", {kReplacement, U'\u00EB'}},
};

TEST(Utf8, DecodesEachCaseWithOneReplacementPerInvalidByte) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::utf8::to_code_points(c.bytes), c.decoded);
    EXPECT_EQ(engine::utf8::count_characters(c.bytes), c.decoded.size());
    // Validity is read off the expected text, so a row may not hold a genuine, correctly encoded
    // U+FFFD: it would be taken for an invalid one.
    const bool valid = c.decoded.find(kReplacement) == std::u32string::npos;
    EXPECT_EQ(engine::utf8::is_valid(c.bytes), valid);
    // Invalid rows can't make the round trip: the byte FF decodes to U+FFFD, which encodes as
    // three other bytes.
    if (valid) {
      std::string encoded;
      for (char32_t cp : c.decoded) engine::utf8::append(encoded, cp);
      EXPECT_EQ(encoded, c.bytes);
    }
  }
}

TEST(Utf8, SequenceLengthIsZeroWhereNoWellFormedSequenceStarts) {
  EXPECT_EQ(engine::utf8::sequence_length("a"), 1u);
  EXPECT_EQ(engine::utf8::sequence_length("\xF0\x9F\x9A\x8C"), 4u);
  // The second argument is a byte offset: at 1, past the "x", the two bytes C3 AB begin.
  EXPECT_EQ(engine::utf8::sequence_length("x\xC3\xAB", 1), 2u);
  EXPECT_EQ(engine::utf8::sequence_length("\xC3"), 0u);  // cut off by the end of the view
  EXPECT_EQ(engine::utf8::sequence_length("\x9A"), 0u);
  EXPECT_EQ(engine::utf8::sequence_length("a", 1), 0u);  // past the end
}

TEST(Utf8, EncodesWhatIsNotACharacterAsTheReplacement) {
  // Both ends of the surrogate range, the first value past U+10FFFF and the largest 32-bit value.
  for (const char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    std::string out;
    engine::utf8::append(out, cp);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned long>(cp);
  }
}

// The result is the number of bytes to keep, not a shortened string: "a" and a four-byte character
// give 1.
TEST(Utf8, DropsTheLastCharacterWholeOrOneInvalidByte) {
  EXPECT_EQ(engine::utf8::without_last_character(""), 0u);
  EXPECT_EQ(engine::utf8::without_last_character("ab"), 1u);
  EXPECT_EQ(engine::utf8::without_last_character("a\xF0\x9F\x9A\x8C"), 1u);
  // Only the stray 80 goes, so three of the four bytes stay and the whole character before it is
  // kept.
  EXPECT_EQ(engine::utf8::without_last_character("a\xC3\xAB\x80"), 3u);
}

}  // namespace
