/*
 * Checks, decodes and encodes UTF-8. What counts as well-formed is decided in sequence_length
 * alone; decode turns its 0 into a replacement one byte long. The functions that walk a whole text
 * step by these lengths, so they agree on where each character starts.
 */
#include "engine/core/utf8.h"

namespace engine::utf8 {

namespace {
constexpr bool is_surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }
}  // namespace

std::size_t sequence_length(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, smallest = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, smallest = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, smallest = 0x10000;
  else
    return 0;  // a continuation byte, C0/C1 (always overlong) or F5..FF (past U+10FFFF)
  // Subtracting is sure not to wrap, as at is below the size here; the check also keeps the loop
  // below inside the text.
  if (text.size() - at < length) return 0;
  // The mask keeps the lead byte's payload, and each further byte adds six bits: E2 82 AC goes
  // 0x2, 0x82, 0x20AC.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (!is_continuation(text[at + k])) return 0;
    cp = (cp << 6) | (byte(k) & 0x3F);
  }
  // The lead byte alone does not rule these out: E0 80 80 is overlong, ED A0 80 is a surrogate and
  // F4 90 80 80 is 0x110000.
  if (cp < smallest || cp > kLast || is_surrogate(cp)) return 0;
  return length;
}

Decoded decode(std::string_view text, std::size_t at) {
  const std::size_t length = sequence_length(text, at);
  if (length == 0) return {kReplacement, 1};
  const auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return {lead, 1};
  char32_t cp = lead & (0x7F >> length);
  // sequence_length has already checked these bytes, so they are only put together here.
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  return {cp, length};
}

bool is_valid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequence_length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::u32string to_code_points(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode(text, i);
    out.push_back(d.code_point);
    i += d.length;
  }
  return out;
}

std::size_t encode(char32_t cp, char* out) {
  // Replaced before the length is chosen, so a bad value takes the three bytes of U+FFFD.
  if (is_surrogate(cp) || cp > kLast) cp = kReplacement;
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

void append(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, encode(cp, bytes));
}

std::size_t count_characters(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += decode(text, i).length) ++n;
  return n;
}

std::size_t without_last_character(std::string_view text) {
  std::size_t last = 0;
  // Keeps the start of the latest character: "a" followed by a two-byte character starts at 0 and
  // 1, so 1 is returned. Walking from the front makes invalid bytes split just as in
  // count_characters.
  for (std::size_t i = 0; i < text.size(); i += decode(text, i).length) last = i;
  return last;
}

}  // namespace engine::utf8
