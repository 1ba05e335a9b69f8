/*
 * Formats a wide format string by scanning it for '%', copying the literal text between
 * directives, and parsing each directive into a Directive. Any '*' width or precision is read from
 * the argument list, then the value is converted by type. Integers, floating values and pointers
 * are formatted by snprintf from a rebuilt narrow format. Characters and strings are copied and
 * padded here. One va_list copy is passed by pointer to every helper, so each va_arg advances the
 * same list, and the order of reads must match printf's order: width star, precision star, then
 * the value.
 */
#include "platform/WideFormat.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/Strings.h"

namespace zel {
namespace {

// Widths and precisions beyond this are taken as this: a stray "%*d" with a huge argument must
// not ask for gigabytes.
constexpr int kMaxField = 1 << 16;

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kMax, kSize, kPtrdiff, kLongDouble, kWide };

struct Directive {
  std::string flags;  // the subset "-+ #0"
  int width = -1;     // -1: none
  bool widthStar = false;
  int precision = -1;  // -1: none
  bool precisionStar = false;
  Length length = Length::kNone;
  wchar_t conversion = 0;
  // FormatWideV resumes scanning at this index, whether the directive was converted or copied as
  // it stands.
  size_t end = 0;  // just past the conversion character
};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Keeps consuming digits after the value reaches kMaxField, so the index still passes the whole
// number: "99999999d" gives 65536 and leaves i on 'd'. The value stays below 655360 before
// clamping, so it never overflows.
int ReadCount(std::wstring_view f, size_t& i) {
  int value = 0;
  for (; i < f.size() && IsDigit(f[i]); ++i) {
    if (value < kMaxField) value = value * 10 + (f[i] - L'0');
  }
  return value < kMaxField ? value : kMaxField;
}

// The table is tried in order, so longer modifiers must come before their prefixes ("hh" before
// "h", "I64" before "I"). Otherwise "%I64d" would match "I" and take '6' as the conversion.
Length ReadLength(std::wstring_view f, size_t& i) {
  if (i >= f.size()) return Length::kNone;
  const std::wstring_view rest = f.substr(i);
  struct Modifier { std::wstring_view text; Length length; };
  static constexpr Modifier kModifiers[] = {
      {L"hh", Length::kChar}, {L"h", Length::kShort},   {L"ll", Length::kLongLong}, {L"l", Length::kLong},
      {L"L", Length::kLongDouble}, {L"j", Length::kMax}, {L"z", Length::kSize}, {L"t", Length::kPtrdiff},
      {L"w", Length::kWide}, {L"I64", Length::kLongLong}, {L"I32", Length::kNone}, {L"I", Length::kSize},
  };
  for (const auto& m : kModifiers) {
    if (rest.starts_with(m.text)) {
      i += m.text.size();
      return m.length;
    }
  }
  return Length::kNone;
}

// Parses the conversion whose '%' is at f[start]; false when the format ends inside it.
bool ParseDirective(std::wstring_view f, size_t start, Directive& directive) {
  size_t i = start + 1;
  // Flags are kept as narrow characters because they are pasted into the snprintf format; repeats
  // are kept too.
  for (; i < f.size() && std::wstring_view(L"-+ #0").find(f[i]) != std::wstring_view::npos; ++i) {
    directive.flags += static_cast<char>(f[i]);
  }
  if (i < f.size() && f[i] == L'*') {
    directive.widthStar = true;
    ++i;
  } else if (i < f.size() && IsDigit(f[i])) {
    directive.width = ReadCount(f, i);
  }
  // A '.' with no digits gives precision 0, because ReadCount returns 0 when it reads nothing.
  if (i < f.size() && f[i] == L'.') {
    ++i;
    if (i < f.size() && f[i] == L'*') {
      directive.precisionStar = true;
      ++i;
    } else {
      directive.precision = ReadCount(f, i);
    }
  }
  directive.length = ReadLength(f, i);
  // The format ended after the flags, width or length, so FormatWideV copies everything from the
  // '%' on as it stands.
  if (i >= f.size()) return false;
  directive.conversion = f[i];
  directive.end = i + 1;
  return true;
}

bool IsKnownConversion(wchar_t c) {
  return std::wstring_view(L"diouxXeEfFgGaAcCsSpn%").find(c) != std::wstring_view::npos;
}

// Width is read before precision, which is printf's argument order. A negative width becomes the
// '-' flag plus its magnitude; INT_MIN cannot be negated, so it is taken as INT_MAX and then
// clamped to kMaxField. A negative precision means none.
void ResolveStars(Directive& directive, va_list* ap) {
  if (directive.widthStar) {
    int w = va_arg(*ap, int);
    if (w < 0) {
      directive.flags += '-';
      w = (w == INT_MIN) ? INT_MAX : -w;
    }
    directive.width = w < kMaxField ? w : kMaxField;
  }
  if (directive.precisionStar) {
    const int p = va_arg(*ap, int);
    directive.precision = p < 0 ? -1 : (p < kMaxField ? p : kMaxField);
  }
}

// One number through the C library, whose numeric conversions mean the same on both platforms.
template <typename T>
std::wstring Number(const Directive& directive, const char* lengthAndConversion, T value) {
  // Rebuilds a narrow format: flags "-", width 8, precision 3 and "lld" give "%-8.3lld". The first
  // call only measures the result; a result of zero or less comes back empty. The buffer has room
  // for the NUL, which resize then drops.
  std::string fmt = "%" + directive.flags;
  if (directive.width >= 0) fmt += std::to_string(directive.width);
  if (directive.precision >= 0) fmt += "." + std::to_string(directive.precision);
  fmt += lengthAndConversion;
  const int size = std::snprintf(nullptr, 0, fmt.c_str(), value);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt.c_str(), value);
  out.resize(static_cast<size_t>(size));
  return Utf8ToWide(out);
}

// Every signed value is widened to long long, so one "lld" format serves them all. The hh and h
// forms read an int, because of promotion, and truncate it first: 300 under %hhd prints 44.
std::wstring Signed(const Directive& directive, va_list* ap) {
  long long v = 0;
  switch (directive.length) {
    case Length::kChar: v = static_cast<signed char>(va_arg(*ap, int)); break;
    case Length::kShort: v = static_cast<short>(va_arg(*ap, int)); break;
    case Length::kLong: v = va_arg(*ap, long); break;
    case Length::kLongLong: v = va_arg(*ap, long long); break;
    case Length::kMax: v = va_arg(*ap, std::intmax_t); break;
    case Length::kSize:
    case Length::kPtrdiff: v = va_arg(*ap, std::ptrdiff_t); break;
    default: v = va_arg(*ap, int); break;
  }
  return Number(directive, "lld", v);
}

// The conversion letter follows "ll", so o, u, x and X keep their base: %hx of 0x12345 truncates
// to 0x2345 and prints "2345".
std::wstring Unsigned(const Directive& directive, va_list* ap) {
  unsigned long long v = 0;
  switch (directive.length) {
    case Length::kChar: v = static_cast<unsigned char>(va_arg(*ap, int)); break;
    case Length::kShort: v = static_cast<unsigned short>(va_arg(*ap, int)); break;
    case Length::kLong: v = va_arg(*ap, unsigned long); break;
    case Length::kLongLong: v = va_arg(*ap, unsigned long long); break;
    case Length::kMax: v = va_arg(*ap, std::uintmax_t); break;
    case Length::kSize: v = va_arg(*ap, std::size_t); break;
    case Length::kPtrdiff: v = static_cast<unsigned long long>(va_arg(*ap, std::ptrdiff_t)); break;
    default: v = va_arg(*ap, unsigned int); break;
  }
  const char conv[] = {'l', 'l', static_cast<char>(directive.conversion), '\0'};
  return Number(directive, conv, v);
}

// Only the L modifier reads a long double; every other floating argument arrives as a double.
std::wstring Floating(const Directive& directive, va_list* ap) {
  if (directive.length == Length::kLongDouble) {
    const char conv[] = {'L', static_cast<char>(directive.conversion), '\0'};
    return Number(directive, conv, va_arg(*ap, long double));
  }
  const char conv[] = {static_cast<char>(directive.conversion), '\0'};
  return Number(directive, conv, va_arg(*ap, double));
}

// Only characters and strings pass through here; snprintf pads numbers itself. The fill is always
// spaces, and the width counts wide characters.
std::wstring Pad(std::wstring text, const Directive& directive) {
  if (directive.width < 0 || text.size() >= static_cast<size_t>(directive.width)) return text;
  const std::wstring fill(static_cast<size_t>(directive.width) - text.size(), L' ');
  return directive.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

// Windows: in a wide format the plain forms are wide, "h" or the capital letter makes them narrow,
// and "l"/"w" makes them wide again.
bool IsWideArgument(const Directive& directive) {
  // h forces narrow and l or w forces wide. Without a modifier, lowercase c and s are wide while C
  // and S are narrow.
  if (directive.length == Length::kShort) return false;
  if (directive.length == Length::kLong || directive.length == Length::kWide) return true;
  return directive.conversion == L'c' || directive.conversion == L's';
}

std::wstring Character(const Directive& directive, va_list* ap) {
  const int c = va_arg(*ap, int);
  if (IsWideArgument(directive)) return Pad(std::wstring(1, static_cast<wchar_t>(c)), directive);
  return Pad(Utf8ToWide(std::string(1, static_cast<char>(c))), directive);
}

// The precision caps how far the argument is read, so it need not be NUL-terminated within the
// limit. For a narrow string the cap counts bytes before the UTF-8 decoding.
std::wstring String(const Directive& directive, va_list* ap) {
  const size_t limit = directive.precision < 0 ? SIZE_MAX : static_cast<size_t>(directive.precision);
  if (IsWideArgument(directive)) {
    const wchar_t* p = va_arg(*ap, const wchar_t*);
    if (p == nullptr) p = L"(null)";
    size_t n = 0;
    while (n < limit && p[n] != L'\0') ++n;
    return Pad(std::wstring(p, n), directive);
  }
  const char* p = va_arg(*ap, const char*);
  if (p == nullptr) p = "(null)";
  size_t n = 0;
  while (n < limit && p[n] != '\0') ++n;
  return Pad(Utf8ToWide(std::string_view(p, n)), directive);
}

// Stars are resolved first because their arguments come before the value. %n still pulls its
// pointer so later arguments stay aligned. The default branch is reached only for '%', which
// yields "%", since FormatWideV passes only known conversions.
std::wstring Convert(Directive& directive, va_list* ap) {
  ResolveStars(directive, ap);
  switch (directive.conversion) {
    case L'd': case L'i': return Signed(directive, ap);
    case L'o': case L'u': case L'x': case L'X': return Unsigned(directive, ap);
    case L'e': case L'E': case L'f': case L'F': case L'g': case L'G': case L'a': case L'A':
      return Floating(directive, ap);
    case L'p': return Number(directive, "p", va_arg(*ap, void*));
    case L'c': case L'C': return Character(directive, ap);
    case L's': case L'S': return String(directive, ap);
    case L'n': va_arg(*ap, void*); return {};  // never write through a caller's pointer
    default: return L"%";
  }
}

}  // namespace

// A null format yields an empty text. Reading from a va_copy leaves the caller's list unchanged.
std::wstring FormatWideV(const wchar_t* format, va_list args) {
  if (format == nullptr) return {};
  const std::wstring_view f(format);
  std::wstring out;
  va_list ap;
  va_copy(ap, args);
  size_t i = 0;
  while (i < f.size()) {
    const size_t percent = f.find(L'%', i);
    // Copies the literal text up to the next '%', or the whole rest when there is none.
    out.append(f.substr(i, percent == std::wstring_view::npos ? std::wstring_view::npos : percent - i));
    if (percent == std::wstring_view::npos) break;
    Directive directive;
    if (!ParseDirective(f, percent, directive)) {
      out.append(f.substr(percent));
      break;
    }
    if (IsKnownConversion(directive.conversion)) {
      out += Convert(directive, &ap);
    } else {
      // An unknown conversion is copied with its flags, width and length, and it reads no
      // argument.
      out.append(f.substr(percent, directive.end - percent));
    }
    i = directive.end;
  }
  va_end(ap);
  return out;
}

std::wstring FormatWide(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring out = FormatWideV(format, args);
  va_end(args);
  return out;
}

}  // namespace zel
