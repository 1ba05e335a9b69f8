#include "app/RunLog.h"

#include <cstdarg>
#include <memory>
#include <mutex>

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

void AppendLine(const std::wstring& message) {
  const zel::TimeOfDay time = zel::LocalTimeOfDay();
  RunLogState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.file.IsOpen()) {
    if (state.path.empty()) state.path = zel::PathAppend(zel::ModuleFileName(), L"../ZelServerConfig.log");
    if (!state.file.OpenFresh(state.path)) return;
  }
  const std::wstring line =
      zel::FormatRunLogLine(zel::CurrentProcessId(), zel::CurrentThreadId(), time, message);
  state.file.Append(zel::EncodeRunLogLine(line));  // a failed write only loses this line
}

}  // namespace

void WriteRunLog(const wchar_t* format, ...) {
  if (format == nullptr) return;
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

void ResetRunLogForTests() {
  RunLogState& state = State();
  std::lock_guard lock(state.mutex);
  state.file.Close();
  state.path.clear();
}

}  // namespace zel
