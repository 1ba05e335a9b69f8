/*
 * Supplies a trace log's system facts and its append-only file: LocalTimeOfDay splits the
 * real-time clock into local fields, and LogFile owns one descriptor (-1 when closed) that
 * OpenFresh recreates, Append writes and syncs, and Close, the destructor and move assignment
 * release.
 */
#include "platform/LogFile.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/Strings.h"

namespace zel {

TimeOfDay LocalTimeOfDay() {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local {};
  const time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &local);
  TimeOfDay t;
  t.hour = static_cast<unsigned>(local.tm_hour);
  t.minute = static_cast<unsigned>(local.tm_min);
  t.second = static_cast<unsigned>(local.tm_sec);
  // tv_nsec stays below one billion, so this is 0 to 999; 123456789 ns gives 123.
  t.millisecond = static_cast<unsigned>(now.tv_nsec / 1000000);
  return t;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }

int CurrentThreadId() { return static_cast<int>(::gettid()); }

LogFile::~LogFile() { Close(); }

LogFile::LogFile(LogFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
  // Without this check a self-move would close the descriptor it keeps.
  if (this != &other) {
    Close();
    // The source is left at -1, so its destructor closes nothing.
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

bool LogFile::OpenFresh(const std::wstring& path) {
  Close();
  if (path.empty()) return false;
  const std::string name = WideToUtf8(path);
  ::unlink(name.c_str());
  // The old file is gone, so a link found here now was planted meanwhile: never follow it.
  m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  return m_fd >= 0;
}

void LogFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool LogFile::Append(std::string_view bytes) {
  if (m_fd < 0) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
    // An interrupted write is retried; a zero-byte write fails below, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A short write of 40 of 100 bytes leaves 60 for the next pass.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return ::fdatasync(m_fd) == 0;
}

}  // namespace zel
