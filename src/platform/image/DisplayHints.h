#pragma once
// What the display and the code that paints for it tell each other, beyond the cells.
//
// Which characters the screen can be trusted with. Frame lines and block elements are
// "ambiguous width" characters: terminals set up for Chinese, Japanese or Korean often draw them
// two columns wide, which tears every frame apart, and some terminals or console fonts lack them.
// The display learns what it can about its terminal and publishes it here; the theme may force
// plain ASCII frames; images and the display both follow the result.
#include "platform/window/WinMessages.h"

namespace zel {

enum class FrameGlyphs {
  Auto,     // the display decides from what it detected
  Unicode,  // line drawing characters
  Ascii,    // + - | and other ASCII stand-ins
};

// The theme's choice (Auto until a theme says otherwise). Any thread.
void SetFramePreference(FrameGlyphs frames);
FrameGlyphs FramePreference();

struct GlyphSupport {
  bool lineDrawing = true;     // frame characters are drawn one column wide
  bool blockElements = true;   // half blocks and other block elements are drawn one column wide
  bool ambiguousWide = false;  // ambiguous-width characters take two columns
};

// Published by the display when it starts (defaults: everything supported). Any thread.
void SetGlyphSupport(const GlyphSupport& support);
GlyphSupport CurrentGlyphSupport();

// Whether frames and symbols are to be shown as ASCII now: the theme's preference, or, on Auto,
// a terminal without reliable line drawing.
bool UseAsciiGlyphs();
// Whether pictures may use half blocks (else they use coloured spaces): not when the theme asks
// for ASCII, nor on a terminal whose block elements are unsafe.
bool UseBlockGlyphs();

// The ASCII stand-in of a frame character or symbol that is unsafe on such terminals; 0 for a
// character that needs none.
char32_t AsciiStandIn(char32_t ch);

// The smallest screen the content needs, beyond the windows' own sizes (a page laid out for
// 80 x 24 inside a window that took the screen's size). A screen smaller than this, or than a
// visible top-level window, shows a notice of the size needed instead of a clipped screen.
// {0, 0}: nothing beyond the windows. Any thread; the display repaints.
void SetRequiredScreenSize(SIZE size);
SIZE RequiredScreenSize();

}  // namespace zel
