// The PNG decoder over any bytes: a decoded image has the pixels its size promises and stays
// within the side limit; a refusal leaves nothing behind.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/image/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::PixelImage image;
  image.width = 3;  // a stale image, which a refusal must clear
  if (!zel::DecodePng(std::span<const std::uint8_t>(data, size), image)) {
    if (!image.Empty() || !image.pixels.empty()) std::abort();
    return 0;
  }
  if (image.width > zel::kMaxImageSide || image.height > zel::kMaxImageSide) std::abort();
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    std::abort();
  (void)image.At(image.width - 1, image.height - 1);
  return 0;
}
