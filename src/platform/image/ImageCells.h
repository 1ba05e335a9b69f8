#pragma once
// Pictures and QR codes as character cells, for the image element of the UI engine.
//
// With half blocks a cell shows two pixels, one above the other ('▀' in the upper pixel's colour
// on the lower pixel's colour), so pixels come out about square. Where half blocks are unsafe,
// a pixel is two coloured spaces side by side. A QR code is drawn module for module, black on
// white inside a light quiet zone, so that a phone scans it off the screen.
#include <string>
#include <string_view>

#include "platform/image/PngImage.h"
#include "platform/image/QrModules.h"
#include "platform/window/Surface.h"

namespace zel {

enum class PictureGlyphs { HalfBlocks, Spaces };

// The glyphs the current terminal allows (DisplayHints.h).
PictureGlyphs CurrentPictureGlyphs();

// The picture scaled to fit `columns` x `rows` keeping its proportions, centred on `background`
// (transparent pixels show the background too). The result has the box's size.
Surface RenderPicture(const PixelImage& image, int columns, int rows, PictureGlyphs glyphs,
                      CellStyle background = {});

// Cells a QR code of `moduleCount` modules per side takes with `quietZone` modules around it.
SIZE QrCodeCells(int moduleCount, int quietZone, PictureGlyphs glyphs);

// The code centred in a surface of the box's size, with the widest quiet zone up to four modules
// that fits (at least one). False, and `out` untouched, when it does not fit.
bool RenderQrCode(const ModuleMatrix& modules, int columns, int rows, PictureGlyphs glyphs, Surface& out,
                  CellStyle background = {});

// What an image element shows for a PNG file in a box: a QR code module for module when the file
// holds one, else the picture; when the file cannot be read, or the code cannot fit, a short
// notice in the box that names the file so that the administrator can open it elsewhere.
Surface RenderImageFile(std::wstring_view path, int columns, int rows, PictureGlyphs glyphs,
                        CellStyle background = {});
inline Surface RenderImageFile(std::wstring_view path, int columns, int rows, CellStyle background = {}) {
  return RenderImageFile(path, columns, rows, CurrentPictureGlyphs(), background);
}

// Paints what RenderImageFile makes into `cells` of `surface` (clipped to it), on the ground the
// surface already has at the rectangle's top-left cell. What an image painter of the UI engine
// calls; false for a null surface or an empty rectangle.
bool PaintImageFile(const wchar_t* file, Surface* surface, const RECT& cells);

// The notice texts, for the engine and the tests.
std::wstring QrTooLargeNotice(std::wstring_view path, SIZE needed);
std::wstring UnreadableImageNotice(std::wstring_view path);

}  // namespace zel
