/*
 * Wraps POSIX descriptors and path calls behind wide paths converted to UTF-8. FileHandle owns one
 * descriptor, -1 when none, and a move leaves the source at -1 so only one object ever closes it.
 * Both open functions refuse anything but a regular file after the open itself, and the
 * Windows-shaped functions at the end map onto the zel helpers.
 */
#include "platform/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/Strings.h"

namespace zel {
namespace {

std::string Native(std::wstring_view path) { return WideToUtf8(path); }

}  // namespace

FileHandle::~FileHandle() { Close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileHandle FileHandle::OpenForReading(std::wstring_view path) {
  if (path.empty()) return {};
  const int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  // The handle owns fd before the check, so returning {} on a non-regular file closes it.
  FileHandle file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return file;
}

FileHandle FileHandle::OpenForWriting(std::wstring_view path, unsigned permissions) {
  if (path.empty()) return {};
  // No O_TRUNC: existing contents stay until Truncate; the mode is masked to 07777 and reduced by
  // the umask.
  const int fd = ::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC,
                        static_cast<mode_t>(permissions & 07777));
  if (fd < 0) return {};
  FileHandle file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return file;
}

bool FileHandle::Size(std::uint64_t& size) const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool FileHandle::Truncate() {
  if (fd_ < 0) return false;
  if (::ftruncate(fd_, 0) != 0) return false;
  // ftruncate leaves the offset alone; rewinding keeps the next write from leaving a gap of zeros.
  return ::lseek(fd_, 0, SEEK_SET) == 0;
}

long long FileHandle::Read(void* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  for (;;) {
    // Retries only on EINTR; a short count is not retried here.
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

long long FileHandle::Write(const void* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, bytes + done, size - done);
    // Example: a 100-byte write that stores 60 and then fails returns 60; failing at once returns
    // -1.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done == 0 && size != 0) return -1;
  return static_cast<long long>(done);
}

bool FileHandle::Flush() { return fd_ >= 0 && ::fsync(fd_) == 0; }

void FileHandle::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool GetFilePermissions(std::wstring_view path, unsigned& permissions) {
  struct stat st {};
  if (path.empty() || ::stat(Native(path).c_str(), &st) != 0) return false;
  // Only the 0777 bits are kept; setuid, setgid and sticky are dropped.
  permissions = static_cast<unsigned>(st.st_mode & 0777);
  return true;
}

bool IsDirectory(std::wstring_view path) {
  struct stat st {};
  return !path.empty() && ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectoryTree(std::wstring_view path) {
  if (path.empty()) return false;
  const std::string native = Native(path);
  // Each prefix ending before a "/" is a parent; the whole path is the last one.
  for (std::size_t pos = 1; pos <= native.size(); ++pos) {
    if (pos != native.size() && native[pos] != '/') continue;
    const std::string prefix = native.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return IsDirectory(path);
}

bool RemoveFile(std::wstring_view path) {
  // unlink refuses directories, which keeps RemoveFile to files.
  return !path.empty() && ::unlink(Native(path).c_str()) == 0;
}

bool MoveFileReplacing(std::wstring_view from, std::wstring_view to) {
  if (from.empty() || to.empty()) return false;
  // rename replaces an existing `to` in one step and fails across file systems.
  return ::rename(Native(from).c_str(), Native(to).c_str()) == 0;
}

}  // namespace zel

BOOL DeleteFileW(const wchar_t* path) { return path && zel::RemoveFile(path) ? TRUE : FALSE; }

BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) {
  if (!from || !to) return FALSE;
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    // renameat2(RENAME_NOREPLACE) is not on every file system; link + unlink keeps the rule.
    const std::string source = zel::WideToUtf8(from);
    // link fails when `to` exists, which keeps the no-replace rule; the source name is removed
    // only after the link succeeds.
    if (::link(source.c_str(), zel::WideToUtf8(to).c_str()) != 0) return FALSE;
    return ::unlink(source.c_str()) == 0 ? TRUE : FALSE;
  }
  return zel::MoveFileReplacing(from, to) ? TRUE : FALSE;
}
