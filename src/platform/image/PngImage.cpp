/*
 * Loads a PNG into a PixelImage through libpng's simplified read interface, obtained from
 * PngLibrary. LoadPngFile reads the whole file into memory under a size cap, then hands the bytes
 * to DecodePng. DecodePng checks the signature, reads the header, bounds the dimensions, requests
 * 8-bit RGBA and decodes straight into the pixel vector. PngReader owns the png_image control
 * block so that it is freed on every return. Fail empties the output and records the reason.
 */
#include "platform/image/PngImage.h"

#include <cstring>

#include "platform/FileOps.h"
#include "platform/image/PngLibrary.h"
#include "platform/Strings.h"

namespace zel {

Rgba PixelImage::At(int x, int y) const {
  // Outside the image the result is a default Rgba, all zero, which is fully transparent.
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

namespace {

bool Fail(PixelImage& out, std::wstring* error, std::wstring_view why) {
  out = {};
  if (error != nullptr) *error = why;
  return false;
}

// The simplified reader keeps its state in a control block; this frees it on every path.
class PngReader {
 public:
  explicit PngReader(const PngFunctions& png) : png_(png) {
    // The simplified API expects a zeroed structure with its version set before the begin-read
    // call.
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngReader() { png_.free(&image_); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  png_image& Get() { return image_; }

 private:
  const PngFunctions& png_;
  png_image image_;
};

}  // namespace

bool DecodePng(std::span<const std::uint8_t> bytes, PixelImage& out, std::wstring* error) {
  std::wstring why;
  const PngFunctions* png = PngLibrary(&why);
  if (png == nullptr) return Fail(out, error, why);
  // Only 8 bytes or more carrying the PNG signature are handed to libpng.
  if (bytes.size() < 8 || png->sigCmp(bytes.data(), 0, 8) != 0) return Fail(out, error, L"not a PNG file");
  PngReader reader(*png);
  png_image& image = reader.Get();
  if (png->beginReadFromMemory(&image, bytes.data(), bytes.size()) == 0) {
    return Fail(out, error, Utf8ToWide(image.message));
  }
  // The dimensions are checked before anything is allocated. At most 4096x4096 pixels of 4 bytes
  // each, that is 64 MiB.
  if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
    return Fail(out, error, L"image size out of range");
  }
  // The format is set between the begin and finish calls, so libpng converts any source format to
  // 8-bit RGBA.
  image.format = PNG_FORMAT_RGBA;
  PixelImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
  // The vector's storage must match libpng's 4-byte RGBA layout. A row stride of 0 lets libpng
  // derive the rows from the width.
  static_assert(sizeof(Rgba) == 4);
  if (png->finishRead(&image, nullptr, result.pixels.data(), 0, nullptr) == 0) {
    return Fail(out, error, Utf8ToWide(image.message));
  }
  // `out` changes only on success. Every failure path clears it through Fail.
  out = std::move(result);
  return true;
}

bool LoadPngFile(std::wstring_view path, PixelImage& out, std::wstring* error) {
  FileHandle file = FileHandle::OpenForReading(path);
  std::uint64_t size = 0;
  if (!file.IsOpen() || !file.Size(size)) return Fail(out, error, L"cannot open the file");
  // The size cap is checked before the buffer is allocated.
  if (size > kMaxPngFileBytes) return Fail(out, error, L"file too large");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // Read may return fewer bytes than asked, so the loop repeats. A result of 0 or less ends the
  // load, so a file shorter than its reported size cannot spin forever.
  while (done < bytes.size()) {
    const long long n = file.Read(bytes.data() + done, bytes.size() - done);
    if (n <= 0) return Fail(out, error, L"cannot read the file");
    done += static_cast<std::size_t>(n);
  }
  return DecodePng(bytes, out, error);
}

}  // namespace zel
