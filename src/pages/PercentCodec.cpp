/*
 * Converts paths to and from the stored percent form. Encoding works on the UTF-8 bytes and stops
 * before a byte whose output would pass 259 characters. Decoding gathers bytes, reads them as
 * UTF-8 and cuts the result to 259.
 */
#include "pages/PercentCodec.h"

#include "platform/Strings.h"

namespace zel {
namespace {

constexpr std::size_t kMaxCharacters = 259;

bool KeptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '~';
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

std::wstring PercentEncodePath(const std::wstring& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::wstring out;
  for (const char byte : WideToUtf8(path)) {
    const auto c = static_cast<unsigned char>(byte);
    // A kept byte or a blank takes one output character and any other byte three; for example 'é'
    // (bytes C3 A9) becomes %C3%A9, six characters.
    const std::size_t width = KeptAsIs(c) || c == ' ' ? 1 : 3;
    if (out.size() + width > kMaxCharacters) break;
    if (KeptAsIs(c)) {
      out += static_cast<wchar_t>(c);
    } else if (c == ' ') {
      out += L'+';
    } else {
      out += L'%';
      out += static_cast<wchar_t>(kHex[c >> 4]);
      out += static_cast<wchar_t>(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::wstring PercentDecodePath(const std::wstring& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // A '%' counts as an escape only with two hex digits after it; otherwise it passes through as
    // itself.
    if (c == L'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else if (c == L'+') {
      bytes += ' ';
    } else {
      // Other characters are turned back into their UTF-8 bytes, so the whole buffer decodes in
      // one pass.
      bytes += WideToUtf8(std::wstring_view(&text[i], 1));
    }
  }
  std::wstring decoded = Utf8ToWide(bytes);
  if (decoded.size() > kMaxCharacters) decoded.resize(kMaxCharacters);
  return decoded;
}

bool IsPercentEncodedPath(const std::wstring& text) {
  return text.find(L"%3A%5C") != std::wstring::npos || text.starts_with(L"%2F");
}

}  // namespace zel
