/*
 * Converts between UTF-8 bytes and wide strings one code point at a time. DecodeOne reads a lead
 * byte and up to three continuation bytes. It turns stray, truncated, overlong, surrogate and
 * out-of-range sequences into U+FFFD. EncodeOne writes one to four bytes after replacing values
 * UTF-8 cannot carry. Each decoded code point becomes one wchar_t, and each wchar_t is encoded as
 * one code point, so surrogate pairs are neither built nor joined.
 */
#include "platform/Strings.h"

namespace zel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one code point at text[i]; advances i past what it consumed.
char32_t DecodeOne(std::string_view text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2; value = lead & 0x1F; minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3; value = lead & 0x0F; minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4; value = lead & 0x07; minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  size_t k = 1;
  for (; k < length; ++k) {
    if (i + k >= text.size() || !IsContinuation(static_cast<unsigned char>(text[i + k]))) break;
    value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  // For example, E2 82 at the end of the text gives k = 2: both bytes become one U+FFFD, and the
  // byte that broke the sequence starts the next call.
  if (k < length) {  // truncated sequence: skip what was read
    i += k;
    return kReplacement;
  }
  i += length;
  // Catches what the bit patterns allow but UTF-8 forbids. C0 80 decodes to 0, below 0x80; ED A0
  // 80 decodes to the surrogate 0xD800; F4 90 80 80 decodes to 0x110000. Each yields U+FFFD.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
  return value;
}

void EncodeOne(char32_t c, std::string& out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out += static_cast<wchar_t>(DecodeOne(text, i));
  return out;
}

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  // A negative wchar_t turns into a value above 0x10FFFF here, and EncodeOne replaces it with
  // U+FFFD.
  for (wchar_t c : text) EncodeOne(static_cast<char32_t>(c), out);
  return out;
}

}  // namespace zel
