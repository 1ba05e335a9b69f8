#include "platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/Strings.h"
#include "platform/UniqueFd.h"

namespace zel {
namespace {

// Names held by this process, as lock-file paths. flock() alone would also refuse a second
// lock from this process (each open() is a separate lock), but the registry says it plainly
// and keeps two threads from racing over the same file.
struct Registry {
  std::mutex mutex;
  std::set<std::string> held;
  std::wstring testDirectory;
};

// Never destroyed: a lock may still be held by a static object whose destructor runs after
// this file's statics would be gone (the wizard closed in the middle of an apply).
Registry& TheRegistry() {
  static Registry* const registry = std::make_unique<Registry>().release();
  return *registry;
}

bool OwnedByRootOrUs(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }

// Nobody else may remove or replace entries: not writable by others, or sticky like /tmp.
bool SafeDirectory(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || !OwnedByRootOrUs(st)) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// Opens `name` under `parentFd`, creating it with `mode` when missing; a directory that
// someone else owns or may tamper with is refused (a hostile user may have made it first).
UniqueFd OpenOwnDirectory(int parentFd, const char* name, mode_t mode) {
  const bool created = ::mkdirat(parentFd, name, 0700) == 0;
  if (!created && errno != EEXIST) return UniqueFd();
  UniqueFd dir(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (dir.Get() < 0 || ::fstat(dir.Get(), &st) != 0) return UniqueFd();
  if (created && st.st_uid == ::geteuid() && ::fchmod(dir.Get(), mode) == 0) st.st_mode = S_IFDIR | mode;
  return SafeDirectory(st) ? std::move(dir) : UniqueFd();
}

// The lock directory: the test redirection, else a directory of ours in /run/lock, else in
// /tmp. The default ones are 01777 so that every user's instance meets the machine-wide names.
UniqueFd OpenLockDirectory(std::string& path) {
  const std::wstring& testDirectory = TheRegistry().testDirectory;
  if (!testDirectory.empty()) {
    path = WideToUtf8(testDirectory);
    return OpenOwnDirectory(AT_FDCWD, path.c_str(), 0700);
  }
  static constexpr std::pair<const char*, const char*> kCandidates[] = {
      {"/run/lock", "zelserverconfig"}, {"/tmp", "zelserverconfig-locks"}};
  for (const auto& [parent, name] : kCandidates) {
    UniqueFd parentFd(::open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (parentFd.Get() < 0 || ::fstat(parentFd.Get(), &st) != 0 || st.st_uid != 0 ||
        !SafeDirectory(st)) {
      continue;
    }
    UniqueFd dir = OpenOwnDirectory(parentFd.Get(), name, 01777);
    if (dir.Get() >= 0) {
      path = std::string(parent) + "/" + name;
      return dir;
    }
  }
  return UniqueFd();
}

// The audit login session, which survives sudo; the user id where the kernel sets none.
std::string SessionPrefix() {
  const UniqueFd fd(::open("/proc/self/sessionid", O_RDONLY | O_CLOEXEC));
  char text[32] = {};
  const ssize_t n = fd.Valid() ? ::read(fd.Get(), text, sizeof text - 1) : -1;
  if (n > 0) {
    char* end = nullptr;
    const unsigned long long id = std::strtoull(text, &end, 10);
    if (end != text && id != 4294967295ULL) return "session-" + std::to_string(id);
  }
  return "user-" + std::to_string(::geteuid());
}

// Names may hold "/" and anything else: bytes outside [A-Za-z0-9._-] become %XX. Long names
// keep a prefix and gain a hash so that the file name stays within the file system's limit.
std::string LockFileName(std::wstring_view name, MutexScope scope) {
  const std::string utf8 = WideToUtf8(name);
  std::string encoded;
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const unsigned char c : utf8) {
    hash = (hash ^ c) * 1099511628211ULL;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '_' || c == '-') {
      encoded += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += hex;
    }
  }
  if (encoded.size() > 160) {
    char tail[24];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    encoded = encoded.substr(0, 120) + tail;
  }
  const std::string prefix = scope == MutexScope::Machine ? "machine-" : SessionPrefix() + "-";
  return prefix + encoded + ".lock";
}

// Opens the lock file without O_CREAT first: in a sticky directory the kernel may refuse
// O_CREAT on another user's existing file. Never truncates or writes: the file may be anyone's.
UniqueFd OpenLockFile(int dirFd, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  for (int attempt = 0; attempt < 8; ++attempt) {
    UniqueFd fd(::openat(dirFd, name.c_str(), kFlags));
    if (fd.Get() < 0 && errno == ENOENT) {
      fd = UniqueFd(::openat(dirFd, name.c_str(), kFlags | O_CREAT | O_EXCL, 0644));
      if (fd.Get() >= 0) ::fchmod(fd.Get(), 0644);  // readable by every user despite the umask
      if (fd.Get() < 0 && errno == EEXIST) continue;
    }
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) return UniqueFd();
    // A hard link to some other file is not a lock file.
    return S_ISREG(st.st_mode) && st.st_nlink == 1 ? std::move(fd) : UniqueFd();
  }
  return UniqueFd();
}

// Whether the name still leads to the locked file: someone may have removed it meanwhile.
bool StillLinked(int dirFd, const std::string& name, int fd) {
  struct stat byName {};
  struct stat byFd {};
  return ::fstatat(dirFd, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

}  // namespace

std::unique_ptr<NamedMutex> NamedMutex::Create(std::wstring_view name, MutexScope scope,
                                               bool& alreadyExists) {
  alreadyExists = false;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::string dirPath;
  const UniqueFd dir = OpenLockDirectory(dirPath);
  if (dir.Get() < 0) return nullptr;
  const std::string fileName = LockFileName(name, scope);
  std::string key = dirPath + "/" + fileName;
  if (registry.held.count(key) != 0) {
    alreadyExists = true;
    return std::make_unique<NamedMutex>(Key{}, std::move(key), -1);
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    UniqueFd fd = OpenLockFile(dir.Get(), fileName);
    if (fd.Get() < 0) return nullptr;
    int rc;
    do {
      rc = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      if (errno != EWOULDBLOCK) return nullptr;
      alreadyExists = true;
      return std::make_unique<NamedMutex>(Key{}, std::move(key), -1);
    }
    if (!StillLinked(dir.Get(), fileName, fd.Get())) continue;  // locked a removed file: again
    registry.held.insert(key);
    return std::make_unique<NamedMutex>(Key{}, std::move(key), fd.Release());
  }
  return nullptr;
}

NamedMutex::~NamedMutex() {
  if (fd_ < 0) return;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  ::close(fd_);  // drops the flock
  registry.held.erase(key_);
}

namespace {

// The holder's pid of an flock on the file (dev, inode), from a /proc/locks line:
// "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF" (waiters are marked "->" and skipped).
int FlockHolder(std::string_view locks, dev_t dev, ino_t inode) {
  while (!locks.empty()) {
    const std::size_t end = std::min(locks.find('\n'), locks.size());
    const std::string line(locks.substr(0, end));
    locks.remove_prefix(std::min(end + 1, locks.size()));
    char kind[16] = {};
    int pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long long ino = 0;
    if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %d %x:%x:%llu", kind, &pid, &major, &minor, &ino) != 5) continue;
    if (std::string(kind) == "FLOCK" && major == ::major(dev) && minor == ::minor(dev) && ino == inode && pid > 0) {
      return pid;
    }
  }
  return 0;
}

std::string TerminalOf(int pid) {
  char link[256] = {};
  const std::string fd0 = "/proc/" + std::to_string(pid) + "/fd/0";
  const ssize_t n = ::readlink(fd0.c_str(), link, sizeof link - 1);
  if (n <= 0) return {};
  const std::string path(link, static_cast<std::size_t>(n));
  return path.rfind("/dev/pts/", 0) == 0 || path.rfind("/dev/tty", 0) == 0 ? path : std::string();
}

}  // namespace

std::optional<MutexHolder> NamedMutex::Holder() const {
  struct stat st {};
  if (::stat(key_.c_str(), &st) != 0) return std::nullopt;
  std::string locks;
  const int pid = ReadWholeFile("/proc/locks", locks) ? FlockHolder(locks, st.st_dev, st.st_ino) : 0;
  if (pid <= 0) return std::nullopt;
  return MutexHolder{pid, TerminalOf(pid)};
}

void SetNamedMutexDirectoryForTests(const std::wstring& dir) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.testDirectory = dir;
}

}  // namespace zel
