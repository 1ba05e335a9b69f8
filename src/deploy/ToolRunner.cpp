#include <string>

#include "app/InstallPaths.h"
#include "app/RunLog.h"
#include "deploy/DeployOperations.h"
#include "deploy/ToolArguments.h"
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
