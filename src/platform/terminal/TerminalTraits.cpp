#include "platform/terminal/TerminalTraits.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zel {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The column of a cursor position report "ESC [ row ; col R" at the end of `s`, or 0.
int ReportedColumn(const std::string& s) {
  const std::size_t start = s.rfind("\x1b[");
  if (start == std::string::npos || s.back() != 'R') return 0;
  const std::size_t semi = s.find(';', start);
  if (semi == std::string::npos) return 0;
  return std::atoi(s.c_str() + semi + 1);
}

}  // namespace

bool LocaleSuggestsWideAmbiguous(const std::string& locale) {
  if (locale.find("@cjknarrow") != std::string::npos) return false;
  return StartsWith(locale, "zh") || StartsWith(locale, "ja") || StartsWith(locale, "ko");
}

bool ShouldProbeAmbiguousWidth(const TraitInputs& in) {
  return in.cjkWidthHint.empty() && LocaleSuggestsWideAmbiguous(in.ctypeLocale);
}

TerminalTraits DecideTraits(const TraitInputs& in) {
  TerminalTraits t;
  t.colors = in.noColor || in.colors < 8 ? 0 : in.colors;
  t.lineDrawing = in.hasAcs;
  if (in.cjkWidthHint == "1" || in.cjkWidthHint == "2" || in.cjkWidthHint == "wide") {
    t.ambiguousWide = true;
  } else if (!in.cjkWidthHint.empty()) {
    t.ambiguousWide = false;
  } else if (in.probedAmbiguousWidth) {
    t.ambiguousWide = *in.probedAmbiguousWidth >= 2;
  } else {
    // Not asked, or no answer: trust the locale, and on a CJK one take the safe side.
    t.ambiguousWide = LocaleSuggestsWideAmbiguous(in.ctypeLocale);
  }
  // The console's font has no reliable half blocks; a terminal that draws them two columns wide
  // would tear every picture apart.
  const bool console = StartsWith(in.term, "linux") || StartsWith(in.term, "con");
  t.blockElements = !console && !t.ambiguousWide;
  return t;
}

TraitInputs TraitInputsFromEnvironment() {
  TraitInputs in;
  in.term = Env("TERM");
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    in.ctypeLocale = Env(name);
    if (!in.ctypeLocale.empty()) break;
  }
  in.cjkWidthHint = Env("VTE_CJK_WIDTH");
  in.noColor = !Env("NO_COLOR").empty();
  return in;
}

std::optional<int> ProbeAmbiguousWidth(int fd, int timeoutMs) {
  // Carriage return, U+2500 in UTF-8, then "where is the cursor?".
  static constexpr char kAsk[] = "\r\xe2\x94\x80\x1b[6n";
  static constexpr char kClear[] = "\r\x1b[K";
  if (!WriteAll(fd, kAsk, sizeof kAsk - 1)) return std::nullopt;
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int column = 0;
  while (column == 0 && answer.size() < 64) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char c = 0;
    if (::read(fd, &c, 1) != 1) break;
    answer.push_back(c);
    if (c == 'R') column = ReportedColumn(answer);
  }
  WriteAll(fd, kClear, sizeof kClear - 1);
  if (column == 2) return 1;
  if (column == 3) return 2;
  return std::nullopt;
}

}  // namespace zel
