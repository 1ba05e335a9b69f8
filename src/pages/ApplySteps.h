#pragma once
// The vocabulary of a page's apply steps. A page states its steps in the order of its table:
//
//   Check(PortNumber(kManagementCommPort), msg::kManagementCommPortInvalid),
//   StopWhenNothingChanged(),
//   Detect(kManagementServer, kManagement),
//   UnsetLogServerRedis(),
//   WriteStore({WriteEndpoint(kManagement, keys::kWebIp, keys::kWebPort), ...}),
//   ApplyRoleSettings(2),
//
// Every failure puts its text into the main window's status line first (when it has one) and
// ends the apply with its code; the worker frame (pages/ApplyWorker.h) sends the notification.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "pages/ApplyContext.h"

namespace zel {

using EntryTest = std::function<bool(const ApplyContext&)>;

// --- Checks on entries (config/AddressChecks.h) ----------------------------------------------
enum class Probe { kNever, kWhenChanged };
// IsValidEndpointText: a host and a ":" (or no port when allowed).
EntryTest EndpointForm(WORD id, bool allowMissingPort = false);
// IsValidPortText of a bare port or of host:port; with kWhenChanged a changed port must be free.
EntryTest PortText(WORD id, Probe probe, int mode = 0);
// IsValidPortNumber: 1 to 65535, never probed.
EntryTest PortNumber(WORD id);
// IsValidAddressText with a mode (2: the loopback address is refused).
EntryTest AddressText(WORD id, int mode);

// Fails with `code` (and `failureText` in the status line, when given) unless `test` passes.
ApplyStep Check(EntryTest test, const wchar_t* failureText, int code = 1);

// Ends with code 5 (no status text) when no stored field changed, the chosen role is the stored
// one and `alsoChanged` (when given) is false.
ApplyStep StopWhenNothingChanged(EntryTest alsoChanged = {});

// --- Service tests ---------------------------------------------------------------------------
struct Service {
  const wchar_t* progressText;
  const wchar_t* failureText;
  bool (CDeployOperations::*detect)(const std::wstring& address);
};
extern const Service kManagementServer;
extern const Service kDatabaseServer;
extern const Service kCacheServer;
extern const Service kQueueServer;
extern const Service kReportDatabaseServer;

// Shows the service's progress text and tests the entry; its failure text and code 1 when the
// service does not answer.
ApplyStep Detect(const Service& service, WORD id);
// The same for an address that is no entry of the page.
ApplyStep Detect(const Service& service, std::function<std::wstring(const ApplyContext&)> address);

// --- Changing the installation ---------------------------------------------------------------
// deploy.exe log-server-unset-redis; its result is ignored.
ApplyStep UnsetLogServerRedis();

// One key of configure.DATA and how its value comes from the apply.
struct StoreWrite {
  const wchar_t* key;
  std::function<std::wstring(const ApplyContext&)> value;
};
// An endpoint entry split into its host key and its port key (a missing port is stored as "80").
std::vector<StoreWrite> WriteEndpoint(WORD id, const wchar_t* hostKey, const wchar_t* portKey);
// An entry as typed (trimmed).
std::vector<StoreWrite> WriteEntry(const wchar_t* key, WORD id);
// A fixed value.
std::vector<StoreWrite> WriteValue(const wchar_t* key, const wchar_t* value);
// Writes the keys in order. The first write the store refuses ends the apply with code 1 and
// msg::kStoreWriteFailed: no tool runs on settings that were not stored.
ApplyStep WriteStore(std::initializer_list<std::vector<StoreWrite>> writes);

// SetConsoleAddress(first entry, second entry): "设置控制台地址失败！" on failure.
ApplyStep SetConsoleAddress(WORD first, WORD second);

// The arguments of ApplyRoleSettings after the role index.
struct RoleSettingsArguments {
  int backendsChanged = 0;
  std::wstring cacheAddress;
  std::wstring newDatabase;
  int databaseChanged = 0;
  std::wstring oldDatabase;
};
// "开始启用最新设置，请稍候……", then the role's apply sequence; "启用新配置失败！" on failure.
ApplyStep ApplyRoleSettings(int roleIndex,
                            std::function<RoleSettingsArguments(const ApplyContext&)> arguments = {});

// Anything else a page does at its place in the order (a flag cleared, say).
ApplyStep Do(std::function<void(ApplyContext&)> action);

}  // namespace zel
