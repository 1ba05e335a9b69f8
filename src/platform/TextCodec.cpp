#include "platform/TextCodec.h"

#include <cstdint>

namespace zel {
namespace {

constexpr wchar_t kEscapeBase = 0xDC00;  // invalid byte b is kept as U+DC00 + b (b >= 0x80)
constexpr char32_t kReplacement = 0xFFFD;

bool IsTrail(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `p` (strict: no overlongs, surrogates or values
// beyond U+10FFFF), or 0.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return left >= 2 && IsTrail(p[1]) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !IsTrail(p[1]) || !IsTrail(p[2])) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;
    if (c == 0xED && p[1] > 0x9F) return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !IsTrail(p[1]) || !IsTrail(p[2]) || !IsTrail(p[3])) return 0;
    if (c == 0xF0 && p[1] < 0x90) return 0;
    if (c == 0xF4 && p[1] > 0x8F) return 0;
    return 4;
  }
  return 0;
}

void DecodeUtf8(std::string_view bytes, std::wstring& out) {
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t n = Utf8SequenceLength(p + i, bytes.size() - i);
    if (n == 0) {
      out += static_cast<wchar_t>(kEscapeBase + p[i]);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? p[i] : n == 2 ? (p[i] & 0x1F) : n == 3 ? (p[i] & 0x0F) : (p[i] & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
    out += static_cast<wchar_t>(cp);
    i += n;
  }
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp >= 0xDC80 && cp <= 0xDCFF) {  // an escaped invalid byte goes back as itself
    out += static_cast<char>(cp - kEscapeBase);
    return;
  }
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::uint16_t Unit(std::string_view bytes, size_t i, bool bigEndian) {
  const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
  const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, DecodedText& out) {
  const size_t units = bytes.size() / 2;
  out.text.reserve(units);
  for (size_t u = 0; u < units; ++u) {
    const std::uint16_t a = Unit(bytes, u * 2, bigEndian);
    if (a >= 0xD800 && a <= 0xDBFF && u + 1 < units) {
      const std::uint16_t b = Unit(bytes, (u + 1) * 2, bigEndian);
      if (b >= 0xDC00 && b <= 0xDFFF) {
        out.text += static_cast<wchar_t>(0x10000 + ((a - 0xD800) << 10) + (b - 0xDC00));
        ++u;
        continue;
      }
    }
    out.text += static_cast<wchar_t>(a);
  }
  if (bytes.size() % 2) out.tail.assign(1, bytes.back());
}

void AppendUnit(std::uint16_t unit, bool bigEndian, std::string& out) {
  const auto lo = static_cast<char>(unit & 0xFF);
  const auto hi = static_cast<char>(unit >> 8);
  out += bigEndian ? hi : lo;
  out += bigEndian ? lo : hi;
}

void AppendUtf16(char32_t cp, bool bigEndian, std::string& out) {
  if (cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x10000) {
    AppendUnit(static_cast<std::uint16_t>(cp), bigEndian, out);  // lone surrogates stay as they were
    return;
  }
  cp -= 0x10000;
  AppendUnit(static_cast<std::uint16_t>(0xD800 + (cp >> 10)), bigEndian, out);
  AppendUnit(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)), bigEndian, out);
}

// UTF-16LE without a mark: an even number of bytes, no NUL character among the first ones, and at
// least half of the characters in U+0001..U+00FF. An INI file is mostly ASCII names, "=" and line
// breaks, so this holds for such a file with non-Latin values too (a file that was plain ASCII
// stays recognised after a Chinese value is written into it). UTF-8 text never has it: every such
// character needs a NUL byte, and UTF-8 text holds none.
bool LooksLikeBomlessUtf16Le(std::string_view bytes) {
  if (bytes.size() < 4 || bytes.size() % 2) return false;
  const size_t units = bytes.size() / 2;
  const size_t probe = units < 256 ? units : 256;
  size_t latin = 0;
  for (size_t u = 0; u < units; ++u) {
    const bool lowZero = bytes[u * 2] == 0;
    const bool highZero = bytes[u * 2 + 1] == 0;
    if (lowZero && highZero && u < probe) return false;
    if (highZero && !lowZero) ++latin;
  }
  return latin * 2 >= units;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

DecodedText DecodeText(std::string_view bytes) {
  DecodedText out;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    out.encoding = TextEncoding::kUtf8Bom;
    DecodeUtf8(bytes.substr(3), out.text);
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    out.encoding = TextEncoding::kUtf16Le;
    DecodeUtf16(bytes.substr(2), false, out);
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    out.encoding = TextEncoding::kUtf16Be;
    DecodeUtf16(bytes.substr(2), true, out);
  } else if (LooksLikeBomlessUtf16Le(bytes)) {
    out.encoding = TextEncoding::kUtf16LeNoBom;
    DecodeUtf16(bytes, false, out);
  } else {
    DecodeUtf8(bytes, out.text);
  }
  return out;
}

std::string EncodeText(const DecodedText& decoded) {
  std::string out;
  switch (decoded.encoding) {
    case TextEncoding::kUtf8:
    case TextEncoding::kUtf8Bom:
      out.reserve(decoded.text.size() + 3);
      if (decoded.encoding == TextEncoding::kUtf8Bom) out = "\xEF\xBB\xBF";
      for (wchar_t c : decoded.text) AppendUtf8(static_cast<char32_t>(c), out);
      break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
    case TextEncoding::kUtf16LeNoBom: {
      const bool bigEndian = decoded.encoding == TextEncoding::kUtf16Be;
      out.reserve(decoded.text.size() * 2 + 3);
      if (decoded.encoding == TextEncoding::kUtf16Le) out = "\xFF\xFE";
      if (bigEndian) out = "\xFE\xFF";
      for (wchar_t c : decoded.text) AppendUtf16(static_cast<char32_t>(c), bigEndian, out);
      break;
    }
  }
  out += decoded.tail;
  return out;
}

bool DecodesBackTo(std::string_view bytes, const DecodedText& decoded) {
  const DecodedText again = DecodeText(bytes);
  return again.encoding == decoded.encoding && again.text == decoded.text && again.tail == decoded.tail;
}

}  // namespace zel
