#include <string>
#include <utility>

#include "app/InstallPaths.h"
#include "app/RunLog.h"
#include "deploy/DeployOperations.h"
#include "deploy/ToolArguments.h"
#include "deploy/ToolCallRecorder.h"
#include "platform/FileTrust.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace {

// The run log names the file that failed the check; nothing is started after that.
bool TrustedOrLogged(const std::wstring& path) {
  if (zel::IsFileTrusted(path)) return true;
  WriteRunLog(L"%s签名验证失败！", path.c_str());
  return false;
}

}  // namespace

CDeployOperations& CDeployOperations::Instance() {
  static CDeployOperations instance;
  return instance;
}

int CDeployOperations::RunSuiteTool(const std::wstring& toolPath, const std::wstring& arguments,
                                    WORD /*showCommand*/, BOOL verifySignature) {
  return RunSuiteToolShown(toolPath, arguments, arguments, verifySignature);
}

int CDeployOperations::RunSuiteToolShown(const std::wstring& toolPath, const std::wstring& arguments,
                                         const std::wstring& shownArguments, BOOL verifySignature) {
  zel::ToolCallRecorder* recorder = zel::ToolCallRecorder::Current();
  if (recorder == nullptr) return StartSuiteTool(toolPath, arguments, verifySignature);
  const std::size_t slash = toolPath.find_last_of(L'/');
  zel::ToolCallRecord call{slash == std::wstring::npos ? toolPath : toolPath.substr(slash + 1),
                           shownArguments.substr(shownArguments.starts_with(L' ') ? 1 : 0), 0};
  if (!recorder->Dry()) call.result = StartSuiteTool(toolPath, arguments, verifySignature);
  const int result = call.result;
  recorder->Add(std::move(call));
  return result;
}

int CDeployOperations::StartSuiteTool(const std::wstring& toolPath, const std::wstring& arguments,
                                      BOOL verifySignature) {
  // Every tool runs as the interpreter's script, so the interpreter is checked on every run:
  // a replaced interpreter would otherwise run whatever it likes in place of a checked tool.
  const std::wstring& interpreter = CInstallPaths::Instance().PhpPath();
  if (!TrustedOrLogged(interpreter)) return -1;
  if (verifySignature && !TrustedOrLogged(toolPath)) return -1;
  if (!zel::PathFileExists(toolPath)) return -1;

  std::wstring commandLine;
  if (!zel::AppendProgramName(commandLine, interpreter)) return -1;
  commandLine += L' ';
  commandLine += zel::QuotedPathToken(L"", toolPath);
  commandLine += arguments;
  return zel::RunCommandLine(commandLine);
}
