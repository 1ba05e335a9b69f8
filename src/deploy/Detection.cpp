/*
 * Tests back-end services by running the deploy tool's assert commands. Each service is described
 * by a constant row holding its command, its log line and its empty-address rule. Every detection
 * goes through Detect, which checks the address text before anything runs, appends it as a typed
 * argument, logs the call and counts only exit code 0 as success. The console address goes to a
 * separate tool and is skipped when either address is empty.
 */
#include <string>

#include "app/InstallPaths.h"
#include "app/RunLog.h"
#include "config/AddressChecks.h"
#include "deploy/DeployOperations.h"
#include "deploy/ToolArguments.h"

namespace {

struct Detection {
  const wchar_t* command;    // the deploy tool's assert command, with its blanks
  const wchar_t* logFormat;  // run-log line: arguments, exit code
  bool emptyPasses;          // an empty optional address needs no test
};

// Each command keeps a blank on both sides, so the typed address follows after one space.
constexpr Detection kCache{L" assert-redis ", L"detect Cache Server: cmd = %s, result = %d", true};
constexpr Detection kSql{L" assert-postgres ", L"detect Sql Server: cmd = %s, result = %d", true};
constexpr Detection kQueue{L" assert-bstlk ", L"detect Queue Server: cmd = %s, result = %d", true};
constexpr Detection kControl{L" assert-web ", L"detect control Server: cmd = %s, result = %d", true};
constexpr Detection kSuper{L" assert-log_cache ", L"detect Super Server: cmd = %s, result = %d", true};
// Same command as kSql, but an empty address is not passed here: it goes on to the validity check
// like any other text.
constexpr Detection kReportSql{L" assert-postgres ", L"detect Report Sql Server: cmd = %s, result = %d",
                               false};

bool Detect(const Detection& detection, const std::wstring& address) {
  // For example DetectSqlServer(L"") returns true and runs nothing, while
  // DetectReportSqlServer(L"") does not stop here.
  if (address.empty() && detection.emptyPasses) return true;
  // Malformed text starts no tool and gives false.
  if (!IsValidIpText(address)) return false;
  const std::wstring arguments = detection.command + zel::TypedArgument(address);
  const int result = CDeployOperations::Instance().RunSuiteTool(
      CInstallPaths::Instance().DeployToolPath(), arguments, 0, TRUE);
  WriteRunLog(detection.logFormat, arguments.c_str(), result);
  // Only exit code 0 counts; -1, meaning nothing ran, is a failure.
  return result == 0;
}

}  // namespace

bool CDeployOperations::DetectCacheServer(const std::wstring& address) { return Detect(kCache, address); }
bool CDeployOperations::DetectSqlServer(const std::wstring& address) { return Detect(kSql, address); }
bool CDeployOperations::DetectQueueServer(const std::wstring& address) { return Detect(kQueue, address); }
bool CDeployOperations::DetectControlServer(const std::wstring& address) { return Detect(kControl, address); }
bool CDeployOperations::DetectSuperServer(const std::wstring& address) { return Detect(kSuper, address); }

bool CDeployOperations::DetectReportSqlServer(const std::wstring& address) {
  return Detect(kReportSql, address);
}

bool CDeployOperations::SetConsoleAddress(const std::wstring& first, const std::wstring& second) {
  // An empty side means there is nothing to set, and that is reported as success.
  if (first.empty() || second.empty()) return true;
  // The second parameter follows -r and the first follows -c; for first A and second B the text is
  // " -r " + typed B + " -c " + typed A.
  const std::wstring arguments =
      L" -r " + zel::TypedArgument(second) + L" -c " + zel::TypedArgument(first);
  const int result = RunSuiteTool(CInstallPaths::Instance().ConsoleAddressToolPath(), arguments, 0, TRUE);
  WriteRunLog(L"detect console Server: cmd = %s, result = %d", arguments.c_str(), result);
  return result == 0;
}
