/*
 * Turns a finished apply into a RunOutcome and that outcome into the one-line summary printed at
 * the end of a run. OutcomeOfApply picks the end from the result code and, for a failure, the
 * reason. DescribeRunEnd renders any RunEnd as UTF-8 text and appends the run log path.
 */
#include "ui/RunOutcome.h"

#include "platform/Strings.h"

namespace zel {

RunOutcome OutcomeOfApply(int code, const std::wstring& statusText, const std::wstring& boxText) {
  if (code == 0) return {RunEnd::Applied, {}};
  if (code == 5) return {RunEnd::NothingChanged, {}};
  std::wstring reason = statusText;
  // With an empty status line, the reason is the box text up to its first line break, or the whole
  // text when there is none. For "Tool failed\nsee the log" it is "Tool failed"; if both are empty
  // and the code is 7, the reason becomes "result code 7".
  if (reason.empty()) reason = boxText.substr(0, boxText.find(L'\n'));
  if (reason.empty()) reason = L"result code " + std::to_wstring(code);
  return {RunEnd::Failed, reason};
}

std::string DescribeRunEnd(const RunOutcome& outcome, const std::wstring& runLogPath) {
  std::string what;
  switch (outcome.end) {
    case RunEnd::ClosedWithoutApplying: what = "closed without applying"; break;
    case RunEnd::Applied: what = "applied"; break;
    case RunEnd::NothingChanged: what = "nothing changed"; break;
    case RunEnd::Failed: {
      std::wstring reason = outcome.failedAt;  // one line, whatever the reason holds
      for (wchar_t& ch : reason) {
        if (ch == L'\n' || ch == L'\r') ch = L' ';
      }
      what = "failed at " + WideToUtf8(reason);
      break;
    }
    case RunEnd::LeftDuringApply: what = "closed during the apply (the suite's tools it started may still run)"; break;
  }
  return "ZelServerConfig: " + what + "; run log: " + WideToUtf8(runLogPath);
}

}  // namespace zel
