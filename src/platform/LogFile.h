#pragma once
// What a trace log needs of the system: who is writing, the local time of day, and a file that
// lines are appended to and flushed one at a time.
#include <string>
#include <string_view>

namespace zel {

struct TimeOfDay {
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
  unsigned millisecond = 0;
};

TimeOfDay LocalTimeOfDay();
int CurrentProcessId();
// The kernel's id of the calling thread (the number that ps and top show).
int CurrentThreadId();

// A log file open for appending; closed when destroyed. Move-only.
class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(LogFile&& other) noexcept;
  LogFile& operator=(LogFile&& other) noexcept;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Removes whatever file is at the path, then creates it afresh (or, if it could not be removed,
  // opens it for appending). False when the file cannot be opened; the object stays closed.
  bool OpenFresh(const std::wstring& path);
  bool IsOpen() const { return m_fd >= 0; }
  void Close();
  // Writes every byte at the end of the file and flushes it to the disk; false on any error.
  bool Append(std::string_view bytes);

 private:
  int m_fd = -1;
};

}  // namespace zel
