// Display widths from the C library's tables, in a UTF-8 locale of our own so that the result
// does not depend on the locale the process runs in.
#include <locale.h>
#include <wchar.h>

#include "platform/window/Surface.h"

namespace zel {
namespace {

locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (l == nullptr) l = ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", nullptr);
    return l;
  }();
  return locale;
}

// Without a UTF-8 locale: the East Asian wide blocks that the wizard's texts use.
int FallbackWidth(char32_t ch) {
  const bool wide = (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0x303E) ||
                    (ch >= 0x3041 && ch <= 0x33FF) || (ch >= 0x3400 && ch <= 0x4DBF) ||
                    (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xA000 && ch <= 0xA4CF) ||
                    (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
                    (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
                    (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x1F300 && ch <= 0x1F64F) ||
                    (ch >= 0x1F900 && ch <= 0x1F9FF) || (ch >= 0x20000 && ch <= 0x3FFFD);
  return wide ? 2 : 1;
}

}  // namespace

int CharWidth(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return 1;
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch > 0x10FFFF) return 0;
  locale_t locale = Utf8Locale();
  if (locale == nullptr) return FallbackWidth(ch);
  const locale_t previous = ::uselocale(locale);
  const int w = ::wcwidth(static_cast<wchar_t>(ch));
  ::uselocale(previous);
  return w < 0 ? 0 : (w > 2 ? 2 : w);
}

int TextWidth(std::wstring_view text) {
  int width = 0;
  for (wchar_t c : text) width += CharWidth(static_cast<char32_t>(c));
  return width;
}

}  // namespace zel
