#pragma once
// Reading one directory for a file chooser: names and kinds in one pass, and the working
// directory and absolute paths that a typed name is resolved against. Any thread.
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct DirectoryEntry {
  std::wstring name;
  // A directory, or a symbolic link to one (the chooser opens it like a directory).
  bool directory = false;
  // False when the name on disk is not UTF-8: `name` then shows U+FFFD for the bytes that are
  // not, and a path made from it would name another file.
  bool exactName = true;
};

struct DirectoryListing {
  bool readable = false;
  int error = 0;            // errno of the failed open or read when not readable
  std::wstring errorText;   // the system's text for it
  // Unsorted, without "." and ".."; hidden names included. Empty when not readable.
  std::vector<DirectoryEntry> entries;
};

// One pass over `path`: the kind comes from the directory entry itself and costs a stat only
// where the file system does not tell it (and for symbolic links). A read error part way makes
// the whole listing unreadable rather than silently short.
DirectoryListing ListDirectory(std::wstring_view path);

// The process's working directory ("/" when it cannot be read).
std::wstring CurrentDirectory();
// `path` made absolute against `base` and tidied without touching the disk: "." and empty
// parts dropped, ".." takes the previous part away (never above "/"), no trailing "/".
std::wstring AbsolutePath(std::wstring_view base, std::wstring_view path);
// The directory part of an absolute path ("/" for "/x" and for "/").
std::wstring ParentDirectory(std::wstring_view absolutePath);

enum class PathKind { Missing, Directory, Other };
PathKind KindOfPath(std::wstring_view path);  // follows symbolic links

}  // namespace zel
