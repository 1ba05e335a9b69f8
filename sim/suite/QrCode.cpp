/*
 * Makes two-factor enrollment material. NewOtpSecret draws 20 random bytes and Base32-encodes
 * them, and OtpAuthUri builds an otpauth URI from the percent-encoded user and that secret.
 * WriteQrPng encodes a text as a QR code and saves it as a grey PNG. It renders the modules into
 * pixel rows, writes them through a stdio stream over a temporary file beside the target, syncs
 * that file and renames it onto the path, so the path receives the image only once it is fully
 * written. On failure the temporary file is removed.
 */
#include "sim/suite/QrCode.h"

#include <fcntl.h>
#include <png.h>
#include <qrencode.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "sim/suite/UniqueFd.h"

namespace zel::sim {
namespace {

// With a code width W the image side is (W + 8) × 8 pixels; e.g. a 21-module code gives 29 modules
// and 232 pixels.
constexpr int kQuietZone = 4;     // modules of white around the code, as readers expect
constexpr int kPixelsPerModule = 8;

// Deleters that let unique_ptr free the library's QR code and close the stdio stream.
struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp; this function holds no object with a destructor, so the jump
// skips nothing. Returns 0 on success.
int WritePngRows(FILE* file, png_uint_32 size, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return 1;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return 1;
  }
  // A libpng error jumps back here: the structures are destroyed and 1 is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 1;
  }
  png_init_io(png, file);
  // A size × size image, 8-bit greyscale, not interlaced.
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return 0;
}

// The code as grey pixels, one row per vector entry.
std::vector<std::vector<png_byte>> Render(const QRcode& code) {
  const int modules = code.width + 2 * kQuietZone;
  const size_t size = static_cast<size_t>(modules) * kPixelsPerModule;
  // Every pixel starts white (0xFF); dark modules are painted 0 below.
  std::vector<std::vector<png_byte>> pixels(size, std::vector<png_byte>(size, 0xFF));
  for (int y = 0; y < code.width; ++y) {
    for (int x = 0; x < code.width; ++x) {
      // The low bit of each module byte marks a dark module.
      if ((code.data[y * code.width + x] & 1) == 0) continue;
      for (int dy = 0; dy < kPixelsPerModule; ++dy) {
        // Offset by the quiet zone; e.g. module (0, 0) fills pixel rows and columns 32 to 39.
        auto& row = pixels[static_cast<size_t>((y + kQuietZone) * kPixelsPerModule + dy)];
        const auto first = row.begin() + (x + kQuietZone) * kPixelsPerModule;
        std::fill(first, first + kPixelsPerModule, png_byte{0});
      }
    }
  }
  return pixels;
}

// fd is taken by value: if fdopen fails, its destructor closes the descriptor; once the stream
// exists, Release hands the descriptor over so only fclose closes it.
bool WritePixels(std::vector<std::vector<png_byte>>& pixels, UniqueFd fd, std::string& error) {
  std::unique_ptr<FILE, FileClose> file(fdopen(fd.Get(), "wb"));
  if (!file) {
    error = std::string("fdopen: ") + std::strerror(errno);
    return false;
  }
  fd.Release();  // the stream owns it now
  std::vector<png_bytep> rows;
  // The row pointers point into pixels, which must outlive the PNG write.
  for (auto& row : pixels) rows.push_back(row.data());
  if (WritePngRows(file.get(), static_cast<png_uint_32>(rows.size()), rows.data()) != 0) {
    error = "PNG encoding failed";
    return false;
  }
  // Flush, then fsync, so the data is on disk before the caller renames the file.
  if (std::fflush(file.get()) != 0 || fsync(fileno(file.get())) != 0) {
    error = std::string("write: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

// Emits 5-bit groups from the most significant bit and pads the last group with zero bits, without
// '=' padding; e.g. "f" (0x66) gives "MY", and 20 bytes (160 bits) give exactly 32 characters.
std::string Base32(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : bytes) {
    buffer = (buffer << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 5) {
      out += kAlphabet[(buffer >> (bits - 5)) & 0x1Fu];
      bits -= 5;
    }
  }
  if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 0x1Fu];
  return out;
}

std::string OtpAuthUri(std::string_view user, std::string_view base32Secret) {
  std::string encoded;
  for (const char c : user) {
    const auto byte = static_cast<unsigned char>(c);
    // Unreserved characters stay; any other byte becomes %XX in uppercase hex, e.g. "a b" becomes
    // "a%20b".
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      encoded += escaped;
    }
  }
  return "otpauth://totp/Zel:" + encoded + "?secret=" + std::string(base32Secret) + "&issuer=Zel";
}

std::string NewOtpSecret() {
  std::random_device random;
  std::string bytes;
  // Each random_device value is masked down to one byte.
  for (int i = 0; i < 20; ++i) bytes += static_cast<char>(random() & 0xFFu);
  return Base32(bytes);
}

bool WriteQrPng(std::string_view text, const std::string& path, std::string& error) {
  const std::string data(text);
  // Version 0 lets libqrencode pick the smallest version that fits, at error-correction level M; a
  // failure is described from errno.
  std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(data.c_str(), 0, QR_ECLEVEL_M));
  if (!code) {
    error = std::string("QR encoding failed: ") + std::strerror(errno);
    return false;
  }
  auto pixels = Render(*code);
  // mkstemp replaces the X's with a unique name and creates the file with mode 0600; fchmod then
  // sets 0644.
  std::string temporary = path + ".XXXXXX";
  UniqueFd fd(mkstemp(temporary.data()));
  if (!fd.Valid()) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  bool written = fchmod(fd.Get(), 0644) == 0;
  if (!written) error = path + ": " + std::strerror(errno);
  // fd is moved into WritePixels, which closes it on every path, including failure.
  written = written && WritePixels(pixels, std::move(fd), error);
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(errno);
    written = false;
  }
  // Any failure after the temporary file exists removes it; after a successful rename that name is
  // gone.
  if (!written) unlink(temporary.c_str());
  return written;
}

}  // namespace zel::sim
