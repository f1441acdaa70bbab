#pragma once
// UTF-8, written once: what a well-formed sequence is (no overlong forms, no
// surrogates, nothing past U+10FFFF), decoding with U+FFFD in place of what
// is not, and encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr char32_t kLast = 0x10FFFF;

// A byte that can only continue a sequence (10xxxxxx).
constexpr bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the well-formed sequence that starts at text[at] (1 for
// ASCII), or 0 when the bytes there are not one (also when cut off by the
// end of text).
std::size_t sequence_length(std::string_view text, std::size_t at = 0);

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes used, at least 1 while text remains
};

// The character at text[at]. A byte that does not start a well-formed
// sequence decodes as U+FFFD on its own, so every invalid byte becomes one
// replacement and decoding always moves on. Needs at < text.size().
Decoded decode(std::string_view text, std::size_t at);

bool is_valid(std::string_view text);

// The code points of text, each invalid byte as U+FFFD.
std::u32string to_code_points(std::string_view text);

// Appends cp as UTF-8; a surrogate or a value past U+10FFFF appends U+FFFD.
void append(std::string& out, char32_t cp);

// cp as UTF-8 at out (room for 4 bytes); returns the bytes written. Same
// replacement as append.
std::size_t encode(char32_t cp, char* out);

// The number of characters in text, each invalid byte counted as one.
std::size_t count_characters(std::string_view text);

// The byte length of text without its last character (an invalid byte being
// one character); 0 for an empty text.
std::size_t without_last_character(std::string_view text);

}  // namespace engine::utf8
