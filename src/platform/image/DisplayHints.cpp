/*
 * Keeps process-wide atomics for the theme's frame preference, the glyph support the display
 * detected and the screen size the content needs, so any thread may set or read them.
 * UseAsciiGlyphs and UseBlockGlyphs combine the preference with the support flags. AsciiStandIn
 * gives the replacement character that callers draw when ASCII is in force.
 */
#include "platform/image/DisplayHints.h"

#include <atomic>

#include "platform/window/Display.h"

namespace zel {
namespace {

std::atomic<FrameGlyphs> g_preference{FrameGlyphs::Auto};
std::atomic<bool> g_lineDrawing{true};
std::atomic<bool> g_blockElements{true};
std::atomic<bool> g_ambiguousWide{false};
std::atomic<LONG> g_requiredColumns{0};
std::atomic<LONG> g_requiredRows{0};

// Pairs a symbol with the single ASCII character drawn in its place.
struct StandIn {
  char32_t ch;
  char32_t ascii;
};

// Symbols a theme or a page is likely to use, outside the frame and block ranges.
constexpr StandIn kSymbols[] = {
    {U'\u00B0', U'o'}, {U'\u00B1', U'+'}, {U'\u00B7', U'.'}, {U'\u00D7', U'x'}, {U'\u00F7', U'/'},
    {U'\u2013', U'-'}, {U'\u2014', U'-'}, {U'\u2018', U'\''}, {U'\u2019', U'\''}, {U'\u201C', U'"'},
    {U'\u201D', U'"'}, {U'\u2022', U'*'}, {U'\u2026', U'.'}, {U'\u203B', U'*'}, {U'\u2190', U'<'},
    {U'\u2191', U'^'}, {U'\u2192', U'>'}, {U'\u2193', U'v'}, {U'\u221A', U'v'}, {U'\u25A0', U'#'},
    {U'\u25A1', U'o'}, {U'\u25B2', U'^'}, {U'\u25B3', U'^'}, {U'\u25B6', U'>'}, {U'\u25BA', U'>'},
    {U'\u25BC', U'v'}, {U'\u25BD', U'v'}, {U'\u25C0', U'<'}, {U'\u25C4', U'<'}, {U'\u25C6', U'*'},
    {U'\u25C7', U'o'}, {U'\u25CB', U'o'}, {U'\u25CF', U'*'}, {U'\u2605', U'*'}, {U'\u2606', U'*'},
    {U'\u2713', U'v'}, {U'\u2714', U'v'}, {U'\u2715', U'x'}, {U'\u2717', U'x'}, {U'\u2718', U'x'},
};

// Code points in the box-drawing range that are drawn as horizontal strokes, which AsciiStandIn
// turns into '-'.
bool IsHorizontalLine(char32_t ch) {
  switch (ch) {
    case U'\u2500': case U'\u2501': case U'\u2504': case U'\u2505': case U'\u2508': case U'\u2509':
    case U'\u254C': case U'\u254D': case U'\u2550': case U'\u2574': case U'\u2576': case U'\u2578':
    case U'\u257A': case U'\u257C': case U'\u257E':
      return true;
    default:
      return false;
  }
}

bool IsVerticalLine(char32_t ch) {
  switch (ch) {
    case U'\u2502': case U'\u2503': case U'\u2506': case U'\u2507': case U'\u250A': case U'\u250B':
    case U'\u254E': case U'\u254F': case U'\u2551': case U'\u2575': case U'\u2577': case U'\u2579':
    case U'\u257B': case U'\u257D': case U'\u257F':
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetFramePreference(FrameGlyphs frames) {
  // exchange returns the previous value, so the screen repaints only on a real change; setting the
  // same preference twice repaints once.
  if (g_preference.exchange(frames) != frames) RepaintScreen();
}
FrameGlyphs FramePreference() { return g_preference.load(); }

void SetGlyphSupport(const GlyphSupport& support) {
  g_lineDrawing.store(support.lineDrawing);
  g_blockElements.store(support.blockElements);
  g_ambiguousWide.store(support.ambiguousWide);
}

GlyphSupport CurrentGlyphSupport() {
  return {g_lineDrawing.load(), g_blockElements.load(), g_ambiguousWide.load()};
}

bool UseAsciiGlyphs() {
  switch (FramePreference()) {
    case FrameGlyphs::Ascii: return true;
    case FrameGlyphs::Unicode: return false;
    case FrameGlyphs::Auto: break;
  }
  const GlyphSupport s = CurrentGlyphSupport();
  // On Auto, frames fall back to ASCII when line drawing is unreliable or when ambiguous-width
  // characters take two columns.
  return !s.lineDrawing || s.ambiguousWide;
}

bool UseBlockGlyphs() {
  // Only an explicit Ascii preference turns blocks off; Unicode does not force them on over the
  // detected support.
  if (FramePreference() == FrameGlyphs::Ascii) return false;
  const GlyphSupport s = CurrentGlyphSupport();
  return s.blockElements && !s.ambiguousWide;
}

char32_t AsciiStandIn(char32_t ch) {
  // Within the box-drawing range, horizontals become '-', verticals '|' and the three diagonals
  // '/', '\' and 'X'. Every other character in the range, such as corners, tees and crosses,
  // becomes '+'.
  if (ch >= U'\u2500' && ch <= U'\u257F') {
    if (IsHorizontalLine(ch)) return U'-';
    if (IsVerticalLine(ch)) return U'|';
    if (ch == U'\u2571') return U'/';
    if (ch == U'\u2572') return U'\\';
    if (ch == U'\u2573') return U'X';
    return U'+';
  }
  if (ch >= U'\u2580' && ch <= U'\u259F') return U'#';
  for (const StandIn& s : kSymbols) {
    if (s.ch == ch) return s.ascii;
  }
  return 0;
}

// Stores columns and then rows, and repaints every time, even when the size is unchanged, unlike
// SetFramePreference.
void SetRequiredScreenSize(SIZE size) {
  g_requiredColumns.store(size.cx);
  g_requiredRows.store(size.cy);
  RepaintScreen();
}

SIZE RequiredScreenSize() { return {g_requiredColumns.load(), g_requiredRows.load()}; }

}  // namespace zel
