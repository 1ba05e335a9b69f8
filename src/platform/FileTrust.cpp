#include "platform/FileTrust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/Strings.h"
#include "platform/UniqueFd.h"

namespace zel {
namespace {

bool OwnedByRootOrUs(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }

bool WritableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The directories above the file's own: another user must not be able to rename them away
// and put a directory of their own in their place. A sticky directory (/tmp) forbids that.
bool AncestorsSafe(int dirFd) {
  struct stat current {};
  if (::fstat(dirFd, &current) != 0) return false;
  UniqueFd fd(::openat(dirFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (int depth = 0; depth < 4096; ++depth) {
    struct stat parent {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &parent) != 0) return false;
    if (parent.st_dev == current.st_dev && parent.st_ino == current.st_ino) return true;  // root
    if (!OwnedByRootOrUs(parent)) return false;
    if (WritableByOthers(parent) && (parent.st_mode & S_ISVTX) == 0) return false;
    current = parent;
    fd.Reset(::openat(fd.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  return false;
}

// Splits "dir/name" into the directory to open and the last component; "name" lies in ".".
struct SplitName {
  std::string dir;
  std::string name;
  bool Valid() const { return !name.empty() && name != "." && name != ".."; }
};

SplitName SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(1, '.'), path};
  return {slash == 0 ? std::string(1, '/') : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

TrustedFile::~TrustedFile() {
  if (fd_ >= 0) ::close(fd_);
}

TrustedFile::TrustedFile(TrustedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TrustedFile& TrustedFile::operator=(TrustedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::string TrustedFile::FdPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

std::optional<TrustedFile> OpenTrustedFile(std::wstring_view path) {
  if (path.find(L'\0') != std::wstring_view::npos) return std::nullopt;
  const SplitName split = SplitPath(WideToUtf8(path));
  if (!split.Valid()) return std::nullopt;

  UniqueFd dirFd(::open(split.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat dirStat {};
  if (dirFd.Get() < 0 || ::fstat(dirFd.Get(), &dirStat) != 0) return std::nullopt;
  if (!OwnedByRootOrUs(dirStat) || WritableByOthers(dirStat)) return std::nullopt;

  // O_NOFOLLOW refuses a symbolic link; O_NONBLOCK keeps a FIFO from blocking the open.
  UniqueFd fileFd(::openat(dirFd.Get(), split.name.c_str(),
                     O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat fileStat {};
  if (fileFd.Get() < 0 || ::fstat(fileFd.Get(), &fileStat) != 0) return std::nullopt;
  if (!S_ISREG(fileStat.st_mode) || !OwnedByRootOrUs(fileStat) || WritableByOthers(fileStat)) {
    return std::nullopt;
  }
  if (!AncestorsSafe(dirFd.Get())) return std::nullopt;

  const int flags = ::fcntl(fileFd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fileFd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
  return TrustedFile(fileFd.Release());
}

bool IsFileTrusted(std::wstring_view path) { return OpenTrustedFile(path).has_value(); }

}  // namespace zel
