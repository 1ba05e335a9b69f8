// Which process holds a socket: the kernel keeps no back-pointer, so every process's descriptor
// table is searched for a link "socket:[inode]". The search stops at the first holder, and reads
// each link relative to an open /proc/PID/fd directory to spare the path walk per descriptor.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "platform/TcpTable.h"

namespace zel {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

bool IsPidName(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

DirPtr OpenDirAt(int parent, const std::string& path) {
  const int fd = openat(parent, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DirPtr dir(fdopendir(fd));
  if (!dir) close(fd);
  return dir;
}

bool HoldsSocket(int procFd, const std::string& pid, std::string_view link) {
  DirPtr fds = OpenDirAt(procFd, pid + "/fd");
  if (!fds) return false;  // gone, or another user's process
  char target[64];
  while (const dirent* entry = readdir(fds.get())) {
    if (entry->d_name[0] == '.') continue;
    const ssize_t n = readlinkat(dirfd(fds.get()), entry->d_name, target, sizeof(target));
    if (n == static_cast<ssize_t>(link.size()) && std::memcmp(target, link.data(), link.size()) == 0) {
      return true;
    }
  }
  return false;
}

std::wstring ExecutablePath(int procFd, const std::string& pid) {
  const std::string exe = pid + "/exe";
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlinkat(procFd, exe.c_str(), path.data(), path.size());
    if (n < 0) return {};  // a kernel thread, a zombie, or hidden from us
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return Utf8ToWide(path);
    }
    path.resize(path.size() * 2);
  }
}

std::wstring OwnerIfHolds(int procFd, const std::string& pid, std::string_view link) {
  return HoldsSocket(procFd, pid, link) ? ExecutablePath(procFd, pid) : std::wstring();
}

}  // namespace

std::wstring FindSocketOwner(std::uint64_t inode, std::uint32_t uidHint) {
  if (inode == 0) return {};
  const std::string link = "socket:[" + std::to_string(inode) + "]";
  DirPtr proc(opendir("/proc"));
  if (!proc) return {};
  const int procFd = dirfd(proc.get());
  std::vector<std::string> others;
  while (const dirent* entry = readdir(proc.get())) {
    if (!IsPidName(entry->d_name)) continue;
    struct stat info {};
    if (fstatat(procFd, entry->d_name, &info, 0) != 0) continue;
    if (info.st_uid != uidHint) {
      others.emplace_back(entry->d_name);
      continue;
    }
    std::wstring owner = OwnerIfHolds(procFd, entry->d_name, link);
    if (!owner.empty()) return owner;
  }
  // Descriptors travel (inheritance, passing over Unix sockets), so any process may hold it.
  for (const std::string& pid : others) {
    std::wstring owner = OwnerIfHolds(procFd, pid, link);
    if (!owner.empty()) return owner;
  }
  return {};
}

}  // namespace zel
