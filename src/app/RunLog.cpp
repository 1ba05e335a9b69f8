#include "app/RunLog.h"

#include <cstdarg>
#include <memory>
#include <mutex>

#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/WideFormat.h"

namespace {

struct RunLogState {
  std::mutex mutex;
  std::wstring path;  // empty until the first line
  zel::LogFile file;  // open from the first successful line to the end of the process
};

// Never destroyed, like the open file: a tool started from an exit path may still log.
RunLogState& State() {
  static RunLogState* const state = std::make_unique<RunLogState>().release();
  return *state;
}

std::wstring DefaultPath() { return zel::PathAppend(zel::ModuleFileName(), L"../ZelServerConfig.log"); }

// A log far larger than a run writes is read only at its end.
constexpr std::size_t kTailBytes = 1 << 20;

void AppendLine(const std::wstring& message) {
  const zel::TimeOfDay time = zel::LocalTimeOfDay();
  RunLogState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.file.IsOpen()) {
    if (state.path.empty()) state.path = DefaultPath();
    if (!state.file.OpenFresh(state.path)) return;
  }
  const std::wstring line =
      zel::FormatRunLogLine(zel::CurrentProcessId(), zel::CurrentThreadId(), time, message);
  state.file.Append(zel::EncodeRunLogLine(line));  // a failed write only loses this line
}

}  // namespace

namespace {
thread_local int t_muted = 0;
}  // namespace

zel::RunLogMuted::RunLogMuted() { ++t_muted; }
zel::RunLogMuted::~RunLogMuted() { --t_muted; }

void WriteRunLog(const wchar_t* format, ...) {
  if (format == nullptr || t_muted > 0) return;
  try {
    va_list args;
    va_start(args, format);
    std::wstring message;
    try {
      message = zel::FormatWideV(format, args);
    } catch (...) {
      va_end(args);
      return;
    }
    va_end(args);
    AppendLine(message);
  } catch (...) {
    // The log must never take the wizard down with it.
  }
}

namespace zel {

std::wstring FormatRunLogLine(int processId, int threadId, const TimeOfDay& time, std::wstring_view message) {
  const std::wstring body(message);
  std::wstring line = FormatWide(L"[%d][%d] %02u:%02u:%02u:%03u - %s\r\n", processId, threadId, time.hour,
                                 time.minute, time.second, time.millisecond, body.c_str());
  if (line.size() > kRunLogLineChars - 1) line.resize(kRunLogLineChars - 1);
  return line;
}

std::string EncodeRunLogLine(std::wstring_view line) {
  std::string bytes = WideToUtf8(line);
  if (bytes.size() <= kRunLogLineBytes - 1) return bytes;
  size_t cut = kRunLogLineBytes - 1;
  while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
  bytes.resize(cut);
  return bytes;
}

std::wstring RunLogPath() {
  RunLogState& state = State();
  std::lock_guard lock(state.mutex);
  return state.path.empty() ? DefaultPath() : state.path;
}

std::vector<std::wstring> ReadRunLogTail(std::size_t maxLines) {
  std::vector<std::wstring> lines;
  FileHandle file = FileHandle::OpenForReading(RunLogPath());
  if (!file.IsOpen() || maxLines == 0) return lines;
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const long long n = file.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > 2 * kTailBytes) bytes.erase(0, bytes.size() - kTailBytes);
  }
  if (bytes.size() > kTailBytes) bytes.erase(0, bytes.size() - kTailBytes);
  std::size_t end = bytes.size();
  while (end > 0 && lines.size() < maxLines) {
    // A last line without its break counts as a line; an empty tail after the last break does not.
    std::size_t begin = bytes.rfind('\n', end - 1);
    begin = begin == std::string::npos ? 0 : begin + 1;
    if (begin == end && end == bytes.size()) {
      end = begin - 1;
      continue;
    }
    std::string_view line(bytes.data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(Utf8ToWide(line));
    if (begin == 0) break;
    end = begin - 1;
  }
  return {lines.rbegin(), lines.rend()};
}

void ResetRunLogForTests() {
  RunLogState& state = State();
  std::lock_guard lock(state.mutex);
  state.file.Close();
  state.path.clear();
}

}  // namespace zel
