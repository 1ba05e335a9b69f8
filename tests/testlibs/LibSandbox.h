#pragma once
// A private directory holding copies of the test libraries, with the modes the trust check
// wants (0755 directory, 0644 files). Each copy is a new file, so it loads as a new module.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "testlibs/TestLibs.h"

namespace zeltest {

class LibSandbox {
 public:
  LibSandbox() {
    namespace fs = std::filesystem;
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("zel-libs-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directory(dir_);
    fs::permissions(dir_, fs::perms(0755));
  }
  ~LibSandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  LibSandbox(const LibSandbox&) = delete;
  LibSandbox& operator=(const LibSandbox&) = delete;

  // Copies a built library in under `name`; returns its full path.
  std::wstring Copy(const char* built, const std::string& name) const {
    namespace fs = std::filesystem;
    const fs::path target = dir_ / name;
    fs::copy_file(built, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms(0644));
    return target.wstring();
  }
  std::filesystem::path Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace zeltest
