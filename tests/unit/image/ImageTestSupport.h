#pragma once
// PNG bytes and QR codes made in the tests, the way the suite's tools make them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/PngImage.h"
#include "platform/image/QrModules.h"

namespace imagetest {

// A PNG of `image` in the given libpng format (PNG_FORMAT_GRAY, _GA, _RGB, _RGBA).
std::vector<std::uint8_t> EncodePng(const zel::PixelImage& image, unsigned format);
// The code's own module matrix.
zel::ModuleMatrix EncodeQr(const std::string& text);
// The matrix drawn with `scale` pixels per module and `margin` light modules around it.
zel::PixelImage DrawQr(const zel::ModuleMatrix& m, int scale, int margin, zel::Rgba light = {255, 255, 255, 255});
std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace imagetest
