/*
 * Lists one directory by opening it as a descriptor, handing that descriptor to a DIR stream, and
 * reading entries until readdir reports the end or an error. The same descriptor serves fstatat
 * for entries whose type the stream leaves open. The path helpers work on text alone, while
 * KindOfPath asks the disk.
 */
#include "platform/DirectoryList.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/Strings.h"

namespace zel {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Checks name[1] before name[2], so a one-character name is never read past its terminator.
bool IsDot(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// A failed listing keeps readable false and no entries, so a partial read is never returned.
DirectoryListing Failed(int error) {
  DirectoryListing listing;
  listing.error = error;
  listing.errorText = Utf8ToWide(std::strerror(error));
  return listing;
}

// A known type other than directory or link is final; for DT_UNKNOWN or DT_LNK, fstatat with flags
// 0 follows a link, so a link to a directory counts as one and a dangling link does not.
bool EntryIsDirectory(int dirFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat st {};
  return fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DirectoryListing ListDirectory(std::wstring_view path) {
  const std::string narrow = WideToUtf8(path);
  const int fd = open(narrow.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  // On success closedir owns and closes fd; on failure fd is still ours, and errno is saved first
  // because close may change it.
  std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
  if (!dir) {
    const int error = errno;
    close(fd);
    return Failed(error);
  }
  DirectoryListing listing;
  for (;;) {
    // readdir returns null both at the end and on error; only a cleared errno tells them apart.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return Failed(errno);
      break;
    }
    if (IsDot(entry->d_name)) continue;
    std::wstring name = Utf8ToWide(entry->d_name);
    // A name that does not survive the UTF-8 round trip was not valid UTF-8 on disk.
    const bool exact = WideToUtf8(name) == entry->d_name;
    listing.entries.push_back({std::move(name), EntryIsDirectory(fd, *entry), exact});
  }
  listing.readable = true;
  return listing;
}

std::wstring CurrentDirectory() {
  // getcwd with a null buffer allocates one, which free releases.
  std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
  return cwd ? Utf8ToWide(cwd.get()) : std::wstring(L"/");
}

// Example: base "/a/b", path "../c/./d" joins to "/a/b/../c/./d"; parts go a, b, then ".." drops
// b, then c, d, giving "/a/c/d". The loop runs to at == size so the part after the last "/" is
// read.
std::wstring AbsolutePath(std::wstring_view base, std::wstring_view path) {
  std::wstring joined = !path.empty() && path.front() == L'/' ? std::wstring(path)
                                                               : std::wstring(base) + L"/" + std::wstring(path);
  std::vector<std::wstring> parts;
  std::size_t at = 0;
  while (at <= joined.size()) {
    std::size_t end = joined.find(L'/', at);
    if (end == std::wstring::npos) end = joined.size();
    std::wstring part = joined.substr(at, end - at);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(std::move(part));
    }
    at = end + 1;
  }
  std::wstring out;
  for (const std::wstring& p : parts) out += L"/" + p;
  return out.empty() ? L"/" : out;
}

// "/a/b" gives "/a"; "/x", "/" and a text without "/" give "/".
std::wstring ParentDirectory(std::wstring_view absolutePath) {
  const std::size_t slash = absolutePath.rfind(L'/');
  if (slash == std::wstring_view::npos || slash == 0) return L"/";
  return std::wstring(absolutePath.substr(0, slash));
}

// stat follows links, so a dangling link reads as Missing.
PathKind KindOfPath(std::wstring_view path) {
  struct stat st {};
  if (stat(WideToUtf8(path).c_str(), &st) != 0) return PathKind::Missing;
  return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
}

}  // namespace zel
