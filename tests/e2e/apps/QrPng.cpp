// zel_qrpng: writes a QR code as a PNG file the way a tool would (crisp square modules, a light
// margin), and prints the code's own module matrix, one row per line, '#' dark and '.' light.
//
//   zel_qrpng TEXT OUT.png [PIXELS_PER_MODULE] [MARGIN_MODULES]
#include <png.h>
#include <qrencode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zel_qrpng TEXT OUT.png [PIXELS_PER_MODULE] [MARGIN_MODULES]\n");
    return 64;
  }
  const int scale = argc > 3 ? std::atoi(argv[3]) : 4;
  const int margin = argc > 4 ? std::atoi(argv[4]) : 4;
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString(argv[1], 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                  QRcode_free);
  if (!code || scale < 1 || margin < 0) {
    std::fprintf(stderr, "zel_qrpng: cannot encode\n");
    return 1;
  }
  const int n = code->width;
  const int side = (n + 2 * margin) * scale;
  std::vector<unsigned char> gray(static_cast<std::size_t>(side) * side, 255);
  for (int y = 0; y < n; ++y) {
    std::string row;
    for (int x = 0; x < n; ++x) {
      const bool dark = (code->data[y * n + x] & 1) != 0;
      row.push_back(dark ? '#' : '.');
      if (!dark) continue;
      for (int dy = 0; dy < scale; ++dy) {
        const int py = (y + margin) * scale + dy;
        std::memset(&gray[static_cast<std::size_t>(py) * side + (x + margin) * scale], 0, static_cast<std::size_t>(scale));
      }
    }
    std::printf("%s\n", row.c_str());
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(side);
  image.height = static_cast<png_uint_32>(side);
  image.format = PNG_FORMAT_GRAY;
  if (png_image_write_to_file(&image, argv[2], 0, gray.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "zel_qrpng: %s\n", image.message);
    return 1;
  }
  return 0;
}
