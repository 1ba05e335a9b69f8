/*
 * Runs the suite's tools for one role's apply in a fixed order and stops at the first nonzero exit
 * code. The configure tool runs first with the role's argument. For management with a changed
 * database, the deploy tool then updates the database; for log analysis, it sets the log server's
 * cache. A service restart comes last. A failed database update writes the previous database
 * address back into the store before returning false.
 */
#include <string>

#include "app/InstallPaths.h"
#include "app/RunLog.h"
#include "config/AddressChecks.h"
#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "config/RoleTable.h"
#include "deploy/DeployOperations.h"
#include "deploy/ToolArguments.h"

namespace {

// The apply index of the management role, the only role whose apply may update the database.
constexpr int kManagementIndex = 0;

// Runs the deploy tool with its signature checked and writes one run-log line with the arguments
// and exit code, -1 when nothing ran.
int RunDeployTool(const std::wstring& arguments, const wchar_t* logFormat) {
  const int result = CDeployOperations::Instance().RunSuiteTool(
      CInstallPaths::Instance().DeployToolPath(), arguments, 0, TRUE);
  WriteRunLog(logFormat, arguments.c_str(), result);
  return result;
}

// The database keys were written before the update was tried; a failed update leaves the
// suite on the old database, so the store must name it again.
void RevertDatabaseKeys(const std::wstring& oldDatabase) {
  std::wstring host;
  std::wstring port;
  // The old address is split into host and port so that each goes back to its own key.
  SplitAddress(oldDatabase, host, port);
  WriteRunLog(L"call deploy update sql failed: revert sql info %s", oldDatabase.c_str());
  zel::WriteConfigString(zel::keys::kPostgresIp, host);
  zel::WriteConfigString(zel::keys::kPostgresPort, port);
}

}  // namespace

bool CDeployOperations::ApplyRoleSettings(int roleIndex, int /*backendsChanged*/,
                                          const std::wstring& /*cacheAddress*/,
                                          const std::wstring& newDatabase, int databaseChanged,
                                          const std::wstring& oldDatabase) {
  // An unknown role would start the configure tool with no role at all.
  const RoleInfo* role = zel::FindRoleByApplyIndex(roleIndex);
  if (role == nullptr) return false;
  const std::wstring configureArguments = role->configureArgument;
  const int configured =
      RunSuiteTool(CInstallPaths::Instance().ConfigureToolPath(), configureArguments, 0, TRUE);
  WriteRunLog(L"call configure enable setting: cmd = %s, result = %d", configureArguments.c_str(), configured);
  // A configure failure returns before the deploy tool runs, so neither the database nor the
  // services are touched.
  if (configured != 0) return false;

  // The update runs only for management and only when the caller reports the database as changed;
  // the new address goes in as a typed argument.
  if (roleIndex == kManagementIndex && databaseChanged) {
    const std::wstring update = L" postgres-update " + zel::TypedArgument(newDatabase);
    if (RunDeployTool(update, L"call deploy update sql: cmd = %s, result = %d") != 0) {
      RevertDatabaseKeys(oldDatabase);
      return false;
    }
  }
  // Log analysis is picked by role value; its apply index is 5, so this is the same row the index
  // found.
  if (role->serverType == zel::kLogAnalysisRole &&
      RunDeployTool(L" log-server-set-redis", L"call deploy set redis: cmd = %s, result = %d") != 0) {
    return false;
  }
  // Every role that gets this far restarts the services, and the restart's exit code alone decides
  // the result.
  return RunDeployTool(L" restart-services", L"call deploy restart service: cmd = %s, result = %d") == 0;
}

// Uses the same log line as the set command; returns the raw exit code, -1 when nothing ran.
int CDeployOperations::UnsetLogServerRedis() {
  return RunDeployTool(L" log-server-unset-redis", L"call deploy set redis: cmd = %s, result = %d");
}
