#pragma once
// Whether a program or library file may be started or loaded. Files of the suite are trusted
// on the grounds an SSH server uses for its key files: only root and the running user can have
// put them there or changed them.
//
// A file is trusted when it is a regular file (a symbolic link as the last component is
// refused), owned by root or by the effective user, and not writable by group or others, and
// its directory is owned by root or by the effective user and not writable by group or others.
// The directories above it must be owned by root or the effective user and, when group or
// others may write to them, carry the sticky bit (as /tmp does), so that nobody else can swap
// the file's directory.
//
// The checks are made on the descriptors that were opened, never on a path looked up again,
// so a loader that uses TrustedFile::FdPath() loads exactly the file that was checked.
#include <optional>
#include <string>
#include <string_view>

namespace zel {

// An open, checked file; the descriptor is read-only, close-on-exec, and closed on destruction.
class TrustedFile {
 public:
  explicit TrustedFile(int fd) noexcept : fd_(fd) {}
  ~TrustedFile();
  TrustedFile(TrustedFile&& other) noexcept;
  TrustedFile& operator=(TrustedFile&& other) noexcept;
  TrustedFile(const TrustedFile&) = delete;
  TrustedFile& operator=(const TrustedFile&) = delete;

  int Fd() const noexcept { return fd_; }
  // "/proc/self/fd/N": a path naming the checked file for as long as this object lives.
  std::string FdPath() const;

 private:
  int fd_ = -1;
};

// Opens the file and checks it and its directories; empty when it is missing or not trusted.
std::optional<TrustedFile> OpenTrustedFile(std::wstring_view path);

// The yes or no of OpenTrustedFile, for callers that then use the path itself.
bool IsFileTrusted(std::wstring_view path);

}  // namespace zel
