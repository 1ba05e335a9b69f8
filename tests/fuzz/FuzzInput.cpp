/*
 * Gives the fuzz targets real files for readers that take only a path: ScratchPath makes one
 * directory per process on first call, under /dev/shm when that directory exists and otherwise
 * under the system temp directory, named after the process id, and the directory's destructor
 * removes it with its contents at normal exit. WriteWholeFile truncates and writes, reporting the
 * stream state. ReadWholeFile returns the bytes, empty when nothing can be read.
 */
#include "FuzzInput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace zel::fuzz {
namespace {

namespace fs = std::filesystem;

struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("zel_fuzz_" + std::to_string(getpid()));
    fs::create_directories(path, ec);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

std::string ScratchPath(std::string_view name) {
  // A function-local static, so the directory is made once and torn down after main returns; a
  // failed create is ignored and the path is still returned.
  static ScratchDir dir;
  return (dir.path / std::string(name)).string();
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace zel::fuzz
