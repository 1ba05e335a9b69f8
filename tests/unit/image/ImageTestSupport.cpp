/*
 * Builds test inputs for the image code. EncodePng turns a PixelImage into PNG bytes in a chosen
 * libpng format. EncodeQr takes a module matrix from libqrencode, DrawQr renders a matrix as black
 * modules on a chosen ground, and WriteTempFile stores bytes in a file named per process.
 * EncodePng always writes RGBA first; for any other format it reads those bytes back through
 * libpng's simplified API, converted, and writes them again.
 */
#include "ImageTestSupport.h"

#include <png.h>
#include <qrencode.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace imagetest {

std::vector<std::uint8_t> EncodePng(const zel::PixelImage& image, unsigned format) {
  // Pixels go in as RGBA; libpng converts them to the stored format.
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // Passing a null buffer only measures: libpng sets `size` to the number of bytes the real write
  // needs.
  png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr);
  std::vector<std::uint8_t> rgba(size);
  // A failed write returns an empty vector, and the decoder then sees no PNG at all.
  if (png_image_write_to_memory(&png, rgba.data(), &size, 0, image.pixels.data(), 0, nullptr) == 0) return {};
  rgba.resize(size);
  if (format == PNG_FORMAT_RGBA) return rgba;
  // Re-read as the wanted format and write that.
  png_image in;
  std::memset(&in, 0, sizeof in);
  in.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&in, rgba.data(), rgba.size());
  // Setting the format after begin_read makes finish_read convert the stored RGBA pixels into it.
  in.format = format;
  // PNG_IMAGE_SIZE reads width, height and the new format, so a 7x5 GRAY image needs 35 bytes and
  // a 7x5 RGB image needs 105.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(in));
  png_image_finish_read(&in, nullptr, pixels.data(), 0, nullptr);
  png_image out;
  std::memset(&out, 0, sizeof out);
  out.version = PNG_IMAGE_VERSION;
  out.width = in.width;
  out.height = in.height;
  out.format = format;
  size = 0;
  png_image_write_to_memory(&out, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<std::uint8_t> bytes(size);
  png_image_write_to_memory(&out, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

zel::ModuleMatrix EncodeQr(const std::string& text) {
  // Version 0 lets libqrencode choose the smallest symbol, with error-correction level M, 8-bit
  // mode and case kept; the unique_ptr frees the result with QRcode_free.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                  QRcode_free);
  zel::ModuleMatrix m;
  // A failed encode gives a matrix of size 0.
  if (!code) return m;
  m.size = code->width;
  m.dark.resize(static_cast<std::size_t>(m.size) * m.size);
  // Only the low bit of each libqrencode byte marks a dark module, and the other bits are dropped.
  for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
  return m;
}

zel::PixelImage DrawQr(const zel::ModuleMatrix& m, int scale, int margin, zel::Rgba light) {
  zel::PixelImage image;
  // For example, a 21-module code with margin 2 and scale 3 is drawn (21 + 4) * 3 = 75 pixels on a
  // side.
  image.width = image.height = (m.size + 2 * margin) * scale;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, light);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Each pixel maps back to a module by integer division, shifted by the margin. Margin pixels
      // land on negative indices or on indices of at least m.size, so they keep `light` only where
      // At reports those positions as not dark.
      if (m.At(x / scale - margin, y / scale - margin)) {
        image.pixels[static_cast<std::size_t>(y) * image.width + x] = {0, 0, 0, 255};
      }
    }
  }
  return image;
}

std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const char* dir = std::getenv("TMPDIR");
  // Uses TMPDIR when it is set and /tmp otherwise; the process id suffix keeps concurrent test
  // processes apart.
  const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "." + std::to_string(::getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // An empty path tells the caller the file could not be opened.
  if (f == nullptr) return {};
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

}  // namespace imagetest
