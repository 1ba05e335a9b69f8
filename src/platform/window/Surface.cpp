/*
 * Implements a character-cell grid stored row by row in one vector, where a wide character takes a
 * first cell of width 2 followed by a continuation cell of width 0. PutText is the single writer
 * of characters: PutChar and Fill go through it, and it blanks any wide character that the clip
 * would split. Blit copies another surface in and then blanks halves left at the clip edges, and
 * MendWideCharacters repairs orphaned halves across the whole grid. Mut does no bounds check, so
 * every writer intersects its rectangle with the surface first.
 */
#include "platform/window/Surface.h"

#include <algorithm>

#include "platform/window/WindowTree.h"

namespace zel {
namespace {
// At returns a reference to this object for out-of-range positions, so it must outlive every call.
const Cell kBlank{};
}  // namespace

Surface::Surface(int width, int height) { Resize(width, height); }

void Surface::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // The product is taken in size_t so that large sizes do not overflow int. Negative sizes become
  // 0, which gives an empty vector.
  cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Cell{});
}

void Surface::Clear(CellStyle style) {
  Cell blank;
  blank.style = style;
  std::fill(cells_.begin(), cells_.end(), blank);
}

const Cell& Surface::At(int x, int y) const {
  // Out of range is answered with the shared blank rather than an error, so callers may read past
  // the edges.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlank;
  return cells_[static_cast<std::size_t>(y) * width_ + x];
}

void Surface::BlankCell(int x, int y) {
  // Unchecked access: callers must pass a position inside the surface.
  Cell& c = Mut(x, y);
  c.ch = U' ';
  c.width = 1;
}

int Surface::PutText(int x, int y, std::wstring_view text, CellStyle style) {
  return PutText(x, y, text, style, RECT{0, 0, width_, height_});
}

int Surface::PutText(int x, int y, std::wstring_view text, CellStyle style, const RECT& clipIn) {
  // Clipping to the surface as well keeps every Mut call in range, even when the caller's clip
  // reaches outside it.
  const RECT clip = win::Intersect(clipIn, RECT{0, 0, width_, height_});
  for (wchar_t wc : text) {
    const auto ch = static_cast<char32_t>(wc);
    const int w = CharWidth(ch);
    // Zero-width characters are dropped without moving x.
    if (w <= 0) continue;
    if (y >= clip.top && y < clip.bottom) {
      for (int i = 0; i < w; ++i) {
        const int cx = x + i;
        if (cx < clip.left || cx >= clip.right) continue;
        Cell& c = Mut(cx, y);
        c.style = style;
        // The character fits only if both of its halves lie inside the clip. For example, with w=2
        // and x=clip.right-1, x+w is clip.right+1, so the one visible half is written as a plain
        // blank of width 1.
        const bool whole = x >= clip.left && x + w <= clip.right;
        if (!whole) {
          c.ch = U' ';
          c.width = 1;
        } else {
          c.ch = i == 0 ? ch : U'\0';
          c.width = static_cast<std::uint8_t>(i == 0 ? w : 0);
        }
      }
    }
    // x advances even on rows outside the clip, so the return value does not depend on clipping.
    x += w;
  }
  return x;
}

void Surface::PutChar(int x, int y, char32_t ch, CellStyle style) {
  const wchar_t text[1] = {static_cast<wchar_t>(ch)};
  PutText(x, y, std::wstring_view(text, 1), style);
}

void Surface::Fill(const RECT& rect, char32_t ch, CellStyle style) {
  const RECT r = win::Intersect(rect, RECT{0, 0, width_, height_});
  // Wide characters are placed every w columns, and width 0 counts as 1 so the loop still
  // advances. For a 5-wide rect and a wide character, writes happen at offsets 0, 2 and 4, and the
  // last one becomes a blank because it does not fit.
  const int w = std::max(CharWidth(ch), 1);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; x += w) {
      const wchar_t text[1] = {static_cast<wchar_t>(ch)};
      // Clipping to r stops a wide character at the rect's right edge from spilling past it.
      PutText(x, y, std::wstring_view(text, 1), style, r);
    }
}

void Surface::SetStyle(const RECT& rect, CellStyle style) {
  const RECT r = win::Intersect(rect, RECT{0, 0, width_, height_});
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) Mut(x, y).style = style;
}

void Surface::Blit(const Surface& source, int x, int y, const RECT& clipIn) {
  const RECT clip = win::Intersect(clipIn, RECT{0, 0, width_, height_});
  // area is the part of the destination that is both inside the clip and covered by source.
  const RECT area = win::Intersect(clip, RECT{x, y, x + source.width_, y + source.height_});
  for (int dy = area.top; dy < area.bottom; ++dy)
    for (int dx = area.left; dx < area.right; ++dx) Mut(dx, dy) = source.At(dx - x, dy - y);
  // Wide characters cut by the clip edges lose their other half.
  for (int dy = area.top; dy < area.bottom; ++dy) {
    // A continuation cell at the left edge lost its first half, and a first half at the right edge
    // lost its continuation. The left<right test avoids touching cells when the area is empty.
    if (area.left < area.right && Mut(area.left, dy).width == 0) BlankCell(area.left, dy);
    if (area.left < area.right && Mut(area.right - 1, dy).width == 2) BlankCell(area.right - 1, dy);
  }
}

void Surface::MendWideCharacters() {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Cell& c = Mut(x, y);
      // A first half is orphaned if it is in the last column or is not followed by a continuation
      // cell. A continuation cell is orphaned if it is in column 0 or does not follow a first
      // half.
      if (c.width == 2 && (x + 1 >= width_ || Mut(x + 1, y).width != 0)) BlankCell(x, y);
      else if (c.width == 0 && (x == 0 || Mut(x - 1, y).width != 2)) BlankCell(x, y);
    }
}

std::wstring Surface::RowText(int y, bool trimTrailing) const {
  std::wstring row;
  for (int x = 0; x < width_; ++x) {
    const Cell& c = At(x, y);
    // Continuation cells are skipped, so each wide character appears once.
    if (c.width == 0) continue;
    row.push_back(static_cast<wchar_t>(c.ch == U'\0' ? U' ' : c.ch));
  }
  // For an all-blank row, find_last_not_of gives npos, and npos+1 wraps to 0, so the whole row is
  // erased.
  if (trimTrailing) row.erase(row.find_last_not_of(L' ') + 1);
  return row;
}

std::wstring Surface::ToText(bool trimTrailing) const {
  std::wstring text;
  for (int y = 0; y < height_; ++y) {
    text += RowText(y, trimTrailing);
    // Every row ends in a newline, including the last one.
    text.push_back(L'\n');
  }
  return text;
}

}  // namespace zel
