#pragma once
// Whole-file operations (delete, move, make directories) and a plain file handle for copying
// in chunks: what the wizard needs to replace a certificate or key file with a backup kept.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/WinTypes.h"

namespace zel {

// An open file descriptor, closed on destruction. Descriptors are close-on-exec so that a tool
// the wizard starts never keeps a file open.
class FileHandle {
 public:
  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // The file must exist and be a regular file.
  static FileHandle OpenForReading(std::wstring_view path);
  // Created with `permissions` (less the umask) when missing; an existing file is not truncated.
  static FileHandle OpenForWriting(std::wstring_view path, unsigned permissions = 0644);

  bool IsOpen() const { return fd_ >= 0; }
  bool Size(std::uint64_t& size) const;
  bool Truncate();
  // Bytes read, 0 at the end of the file, -1 on error.
  long long Read(void* buffer, std::size_t size);
  // Bytes written before the first error (fewer than `size` tells the error), -1 if none were.
  long long Write(const void* buffer, std::size_t size);
  // Forces the data to the disk.
  bool Flush();
  void Close();

 private:
  explicit FileHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Permission bits (0777 part) of an existing file.
bool GetFilePermissions(std::wstring_view path, unsigned& permissions);
bool IsDirectory(std::wstring_view path);
// Creates the directory and every missing parent (0755 less the umask); true when it exists after.
bool CreateDirectoryTree(std::wstring_view path);
// Removes a file (not a directory); false when nothing was removed.
bool RemoveFile(std::wstring_view path);
// Renames `from` to `to`, replacing a file at `to`; both on one file system.
bool MoveFileReplacing(std::wstring_view from, std::wstring_view to);

}  // namespace zel

// The Windows shapes, for code written against them.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
BOOL DeleteFileW(const wchar_t* path);
// Without MOVEFILE_REPLACE_EXISTING an existing `to` makes the move fail.
BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);
