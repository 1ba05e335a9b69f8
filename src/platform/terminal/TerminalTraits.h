#pragma once
// What the terminal can show, decided from its type, the environment and, where it matters, a
// question put to the terminal itself.
#include <optional>
#include <string>

namespace zel {

struct TraitInputs {
  std::string term;          // TERM
  std::string ctypeLocale;   // LC_ALL, else LC_CTYPE, else LANG, as the user set them
  std::string cjkWidthHint;  // VTE_CJK_WIDTH: "1"/"wide" or "0"/"narrow", else empty
  bool noColor = false;      // NO_COLOR set and not empty
  int colors = 0;            // the terminfo colour count (0 or -1: none)
  bool hasAcs = false;       // the terminfo entry draws lines (acsc)
  // Columns an ambiguous-width character took when the terminal was asked (1 or 2), if asked.
  std::optional<int> probedAmbiguousWidth;
};

struct TerminalTraits {
  int colors = 0;  // 0: monochrome
  bool lineDrawing = true;
  bool blockElements = true;
  bool ambiguousWide = false;
};

// Whether the locale's language is Chinese, Japanese or Korean, where terminals are often set to
// draw ambiguous-width characters two columns wide ("@cjknarrow" locales say they are not).
bool LocaleSuggestsWideAmbiguous(const std::string& ctypeLocale);
// Whether the terminal should be asked how wide it draws such a character.
bool ShouldProbeAmbiguousWidth(const TraitInputs& in);
TerminalTraits DecideTraits(const TraitInputs& in);

// The environment part of the inputs.
TraitInputs TraitInputsFromEnvironment();

// Asks the terminal on `fd` (in raw mode) where the cursor stands after one ambiguous-width
// character; 1 or 2 columns, or nothing when it did not answer within `timeoutMs`. The line is
// cleared afterwards.
std::optional<int> ProbeAmbiguousWidth(int fd, int timeoutMs);

}  // namespace zel
