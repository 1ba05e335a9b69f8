#pragma once
// Named mutexes with the meaning the wizard relies on: whoever creates a name first holds it;
// a later creation of the same name, in this process or another, reports that it already
// exists and holds nothing. The name is free again when the holder releases it or dies, so a
// crash never leaves a stale lock.
//
// Behind each name is a lock file, locked with flock(). Its descriptor is close-on-exec: a
// program the wizard starts never inherits, and so never keeps, a lock.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zel {

// Who holds a name, as far as the system tells: the process id, and the terminal on its
// standard input (empty when it has none or it cannot be read).
struct MutexHolder {
  int processId = 0;
  std::string terminal;
};

enum class MutexScope {
  Session,  // one per login session (the audit session id; the user id where none is set)
  Machine,  // one for every user of the machine
};

class NamedMutex {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Never null unless the lock could not be set up at all (no usable lock directory). On
  // success `alreadyExists` tells whether the name was held already (ERROR_ALREADY_EXISTS);
  // then the returned object does not hold the lock and destroying it leaves the holder's lock
  // untouched. Any name is accepted: it is encoded into a safe file name.
  static std::unique_ptr<NamedMutex> Create(std::wstring_view name, MutexScope scope,
                                            bool& alreadyExists);

  ~NamedMutex();  // releases the lock when this object holds it
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool Owns() const noexcept { return fd_ >= 0; }
  // For an object that does not own the name: the process holding it, from the kernel's table
  // of file locks; nothing when no process holds it now or the table cannot be read. Reads
  // /proc, so a holder in another process-id namespace is not found.
  std::optional<MutexHolder> Holder() const;

  // Only Create can make the Key.
  NamedMutex(Key, std::string key, int fd) noexcept : key_(std::move(key)), fd_(fd) {}

 private:
  std::string key_;  // the lock file's path, also the key of the process-wide registry
  int fd_ = -1;      // the locked descriptor, -1 for an object that does not hold the lock
};

// Redirects the lock files into `dir` (created 0700 when missing); an empty text restores the
// default. Meant for tests; affects mutexes created afterwards.
void SetNamedMutexDirectoryForTests(const std::wstring& dir);

}  // namespace zel
