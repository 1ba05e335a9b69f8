#pragma once
// The trace of every suite tool the wizard starts and of its result, in ZelServerConfig.log
// beside the program. The first line of a run replaces the previous run's log.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LogFile.h"

// printf-style with the wide meaning of the formats: %s takes a wide string, %d an int
// (see platform/WideFormat.h). Never throws and never reports: a line that cannot be written is
// dropped, and a later call tries to open the file again.
void WriteRunLog(const wchar_t* format, ...);

namespace zel {

// Longest line in characters, and longest line in bytes once encoded (terminating zero included).
inline constexpr size_t kRunLogLineChars = 1024;
inline constexpr size_t kRunLogLineBytes = 1024;

// "[pid][tid] hh:mm:ss:mmm - message\r\n", cut to 1023 characters when it does not fit (the cut
// line then has no line break).
std::wstring FormatRunLogLine(int processId, int threadId, const TimeOfDay& time, std::wstring_view message);
// The line in UTF-8, cut at a character boundary to at most 1023 bytes.
std::string EncodeRunLogLine(std::wstring_view line);

// Where this run's lines go: the file already in use, else the one the first line will open.
std::wstring RunLogPath();
// The last `maxLines` lines of the run log at RunLogPath(), oldest first, without their line
// breaks, decoded as UTF-8 (Utf8ToWide). Empty when the file is missing or cannot
// be read. Only the file's last 1 MiB is looked at. Any thread.
std::vector<std::wstring> ReadRunLogTail(std::size_t maxLines);

// While one lives on a thread, WriteRunLog on that thread writes nothing: a dry run of an apply
// (deploy/ToolCallRecorder.h) tells what it would do without leaving lines of calls never made.
// Nests; other threads keep logging.
class RunLogMuted {
 public:
  RunLogMuted();
  ~RunLogMuted();
  RunLogMuted(const RunLogMuted&) = delete;
  RunLogMuted& operator=(const RunLogMuted&) = delete;
};

// Closes the log and forgets its path, so that the next line starts a new log at the path of the
// module file name then in force.
void ResetRunLogForTests();

}  // namespace zel
