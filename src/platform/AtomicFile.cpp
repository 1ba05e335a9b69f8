#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace zel {
namespace {

using Clock = std::chrono::steady_clock;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closes now and reports the error, which matters after writing.
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

// A timed lock of a mutex and a condition variable. std::timed_mutex waits in a call the
// thread sanitizer does not follow, so it would report the writes this lock orders as races.
class TimedLock {
 public:
  template <class TimePoint>
  bool try_lock_until(const TimePoint& deadline) {
    std::unique_lock lock(mutex_);
    if (!released_.wait_until(lock, deadline, [this] { return !held_; })) return false;
    held_ = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    released_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
};

// Serialises the writers of this process; flock alone would too, but this keeps them off the
// polling loop below.
TimedLock g_writers;

bool ReadAll(int fd, std::string& bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  const auto expected = static_cast<std::size_t>(st.st_size);
  if (expected > kMaxEditableFileSize) {
    errno = EFBIG;
    return false;
  }
  bytes.assign(expected + 1, '\0');  // one spare byte notices a file that grew meanwhile
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > kMaxEditableFileSize) {
        errno = EFBIG;
        return false;
      }
      bytes.resize(bytes.size() * 2);
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

struct SplitPath {
  std::string dir;
  std::string base;
};

bool Split(const std::string& path, SplitPath& out) {
  const std::size_t slash = path.rfind('/');
  out.dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  out.base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (out.base.empty() || out.base == "." || out.base == "..") {
    errno = EISDIR;
    return false;
  }
  return true;
}

// A symbolic link stays a link: the file it points to is the one replaced.
bool ResolveTarget(const std::string& path, std::string& target) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    target = path;
    return errno == ENOENT;
  }
  if (!S_ISLNK(st.st_mode)) {
    target = path;
    return true;
  }
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return false;  // a dangling link: we do not guess where its file should go
  target = real.get();
  return true;
}

bool FlockUntil(int fd, Clock::time_point deadline) {
  auto pause = std::chrono::microseconds(50);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    const auto now = Clock::now();
    if (now >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
  }
}

struct LockedTarget {
  Fd file;
  bool created = false;  // the file did not exist: we made it empty to have something to lock
  struct stat st {};
};

// Opens and locks the file at `path`. A writer that waited for the lock may find that the file
// was replaced meanwhile; it then locks the new one.
bool LockTarget(const std::string& path, Clock::time_point deadline, LockedTarget& out) {
  for (;;) {
    bool created = false;
    int raw = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (raw < 0 && errno == ENOENT) {
      raw = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (raw < 0 && errno == EEXIST && Clock::now() < deadline) continue;
      created = raw >= 0;
    }
    if (raw < 0) return false;
    Fd file(raw);
    if (!FlockUntil(file.Get(), deadline)) return false;
    struct stat held {};
    struct stat now {};
    if (::fstat(file.Get(), &held) != 0) return false;
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
      if (!S_ISREG(held.st_mode)) {
        errno = EISDIR;
        return false;
      }
      // Like the read-only attribute: a file nobody may write is not rewritten, even by root.
      if ((held.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
      }
      out.file = std::move(file);
      out.created = created;
      out.st = held;
      return true;
    }
    if (Clock::now() >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
  }
}

// Writes `bytes` to a temporary file beside the target, flushes it and renames it over the
// target. `replaced` tells whether the rename happened; false with `replaced` set means only the
// flush of the directory failed.
bool ReplaceContents(const SplitPath& path, const struct stat& st, std::string_view bytes,
                     bool& replaced) {
  replaced = false;
  Fd dir(::open(path.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) return false;
  // One fixed name: writers hold the lock while they use it, and a writer that was killed
  // leaves at most this one file, which the next writer replaces.
  const std::string temp = "." + path.base + ".tmp";
  if (::unlinkat(dir.Get(), temp.c_str(), 0) != 0 && errno != ENOENT) return false;
  Fd out(::openat(dir.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.IsOpen()) return false;
  bool ok = true;
  if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
    // Best effort: only root may give a file away; content matters more than ownership here.
    (void)::fchown(out.Get(), st.st_uid, st.st_gid);
  }
  ok = ok && ::fchmod(out.Get(), st.st_mode & 07777) == 0;
  ok = ok && WriteAll(out.Get(), bytes);
  ok = ok && ::fsync(out.Get()) == 0;
  ok = out.Close() && ok;
  ok = ok && ::renameat(dir.Get(), temp.c_str(), dir.Get(), path.base.c_str()) == 0;
  if (!ok) {
    const int error = errno;
    ::unlinkat(dir.Get(), temp.c_str(), 0);
    errno = error;
    return false;
  }
  replaced = true;
  // The rename is done; flushing the directory makes it survive a power cut. File systems that
  // cannot flush a directory answer EINVAL, which is no reason to report the write as failed.
  return ::fsync(dir.Get()) == 0 || errno == EINVAL;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  // Non-blocking: a FIFO at the path must not stall the reader until someone writes to it.
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.IsOpen()) return false;
  if (ReadAll(file.Get(), bytes)) return true;
  bytes.clear();
  return false;
}

std::optional<std::string> WholeFileReadProblem(const std::string& path) {
  const auto message = [](int error) { return std::generic_category().message(error); };
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return message(errno);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT && S_ISLNK(link.st_mode)) return "a symbolic link to a file that does not exist";
    return message(errno);
  }
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (static_cast<std::size_t>(st.st_size) > kMaxEditableFileSize) {
    return "larger than " + std::to_string(kMaxEditableFileSize / (1024 * 1024)) + " MiB";
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return message(errno);
  return std::nullopt;
}

bool EditFileAtomically(const std::string& path, const FileEdit& edit,
                        std::chrono::milliseconds lockTimeout) {
  if (path.empty() || !edit) {
    errno = EINVAL;
    return false;
  }
  const auto deadline = Clock::now() + lockTimeout;
  std::unique_lock writers(g_writers, std::defer_lock);
  if (!writers.try_lock_until(deadline)) {
    errno = ETIMEDOUT;
    return false;
  }
  std::string target;
  SplitPath split;
  LockedTarget locked;
  if (!ResolveTarget(path, target) || !Split(target, split) || !LockTarget(target, deadline, locked)) {
    return false;
  }
  std::string bytes;
  bool ok = locked.created || ReadAll(locked.file.Get(), bytes);
  EditOutcome outcome = EditOutcome::kRefuse;
  if (ok) {
    outcome = edit(bytes, !locked.created);
    ok = outcome != EditOutcome::kRefuse;
  }
  bool replaced = false;
  if (ok && outcome == EditOutcome::kWrite) {
    if (bytes.size() > kMaxEditableFileSize) errno = EFBIG;
    ok = bytes.size() <= kMaxEditableFileSize && ReplaceContents(split, locked.st, bytes, replaced);
  }
  if (locked.created && !replaced) {
    // Still ours: we hold the lock, so nobody has replaced the empty file we made.
    const int error = errno;
    ::unlink(target.c_str());
    errno = error;
  }
  return ok;
}

}  // namespace zel
