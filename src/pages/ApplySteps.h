#pragma once
// The vocabulary of a page's apply steps. A page states its steps in the order of its table:
//
//   Check(PortNumber(kManagementCommPort), msg::kManagementCommPortInvalid),
//   Check(AllOf({PortText(kDb, Probe::kNever), PortText(kCache, Probe::kNever)}), nullptr, 4),
//   Check(PasswordRuleMet(kPassword), nullptr, 2),
//   SetSuperAdminPassword(kPassword),            // its result is the success detail
//   StopWhenNothingChanged(IsSet(control::advancedChanged), EntryGiven(kPassword)),
//   Assign(control::advancedChanged, 0),
//   Detect(kManagementServer, kManagement),
//   Detect(kReportServerAddress, ValueOf(control::reportServerAddress)),  // a format check only
//   UnsetLogServerRedis(),
//   WriteStore({WriteEndpoint(kManagement, keys::kWebIp, keys::kWebPort),
//               When(IsChecked(kTimeWindow), WriteEntry(keys::kBegin, kBeginHour)), ...}),
//   ApplyRoleSettings(ApplyIndex()),
//
// Steps are made on the UI thread when Apply starts the worker and run on the worker: they
// capture values (ValueOf, IsSet copy a shared value at that moment), never the page or a window.
// Every failure puts its text into the main window's status line first (when it has one) and
// ends the apply with its code; the worker frame (pages/ApplyWorker.h) sends the notification.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "pages/ApplyContext.h"
#include "pages/SharedValue.h"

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

// ContainsLoopback is false: "127.0.0.1" occurs nowhere in the entry.
EntryTest NotLoopback(WORD id);
// IsValidIpText of an entry.
EntryTest IpText(WORD id);
// A check box's entry is checked; an entry is not empty.
EntryTest IsChecked(WORD id);
EntryTest EntryGiven(WORD id);
// CheckPasswordRule / CheckPasswordConfirm give no message.
EntryTest PasswordRuleMet(WORD password);
EntryTest PasswordConfirmed(WORD password, WORD confirmation);
// Every test passes (tried in order, the first failure ends it); the test fails.
EntryTest AllOf(std::vector<EntryTest> tests);
EntryTest Not(EntryTest test);

// Fails with `code` (and `failureText` in the status line, when given) unless `test` passes.
// When the refusal came from a test made for a field (every test above that takes an id, but
// IsChecked; inside AllOf the one that failed), that entry takes the focus once the failure was
// shown. A test of a page's own (a lambda) names no field: the focus stays where it is.
ApplyStep Check(EntryTest test, const wchar_t* failureText, int code = 1);

// When no stored field changed, the chosen role is the stored one and `alsoChanged` (when given)
// is false: ends with code 5 (no status text), or with an early success (code 0) when
// `succeedInstead` holds (a password alone was the change: it is already set). The marker of an
// apply that wrote the store and did not finish (config/PendingApply.h) counts as a change.
ApplyStep StopWhenNothingChanged(EntryTest alsoChanged = {}, EntryTest succeedInstead = {});

// --- Values shared with a dialog (pages/SharedValue.h) ----------------------------------------
using TextOf = std::function<std::wstring(const ApplyContext&)>;
// The entry of a field.
TextOf EntryOf(WORD id);
// A copy of the shared value taken now (when Steps() makes the step).
inline TextOf ValueOf(const SharedValue<std::wstring>& shared) {
  return [value = shared.Get()](const ApplyContext&) { return value; };
}
// The shared flag, copied now, is set.
template <class T>
EntryTest IsSet(const SharedValue<T>& shared) {
  return [set = static_cast<bool>(shared.Get())](const ApplyContext&) { return set; };
}
// Sets the process-wide value itself when the step runs (a flag reset after the store was
// written, say). `shared` must have static storage: the worker may outlive any page.
template <class T>
ApplyStep Assign(SharedValue<T>& shared, T value) {
  return [&shared, value](ApplyContext&) {
    shared.Set(value);
    return StepResult{};
  };
}

// The same with a value made when the step runs (an address the worker chose, say).
template <class T>
ApplyStep AssignFrom(SharedValue<T>& shared, std::function<T(const ApplyContext&)> value) {
  return [&shared, value = std::move(value)](ApplyContext& c) {
    shared.Set(value(c));
    return StepResult{};
  };
}

// --- The super-administrator password ---------------------------------------------------------
// SetSuperAdminPassword(entry): its result (0 set, 111 set with a QR code image) becomes the
// success detail; 233 fails with "设置超级管理员密码失败！", any other result with code 1 and no text.
// An empty entry keeps the current password: nothing runs and the detail stays 0.
ApplyStep SetSuperAdminPassword(WORD password);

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
extern const Service kSuiteDatabaseServer;    // the main database, as the report page names it
extern const Service kUpstreamServer;         // DetectSuperServer
// Format checks with a progress text and no tool (IsValidIpText).
extern const Service kReportServerAddress;    // the management page's report server
extern const Service kAppReportServerAddress; // the application page's advanced report server

// Shows the service's progress text and tests the entry; its failure text and code 1 when the
// service does not answer (that entry then takes the focus, as after a Check).
ApplyStep Detect(const Service& service, WORD id);
// The same for an address that is no entry of the page.
ApplyStep Detect(const Service& service, TextOf address);

// --- Changing the installation ---------------------------------------------------------------
// deploy.exe log-server-unset-redis; its result is ignored.
ApplyStep UnsetLogServerRedis();

// One key of configure.DATA and how its value comes from the apply.
struct StoreWrite {
  const wchar_t* key;
  std::function<std::wstring(const ApplyContext&)> value;
  EntryTest condition;  // empty: always written
};
// An endpoint entry split into its host key and its port key (a missing port is stored as "80").
std::vector<StoreWrite> WriteEndpoint(WORD id, const wchar_t* hostKey, const wchar_t* portKey);
// An entry as typed (trimmed).
std::vector<StoreWrite> WriteEntry(const wchar_t* key, WORD id);
// A fixed value.
std::vector<StoreWrite> WriteValue(const wchar_t* key, const wchar_t* value);
// A value made when the step runs (a shared value, a choice between texts).
std::vector<StoreWrite> WriteText(const wchar_t* key, TextOf value);
// The host and the port of any address text (a shared value, say).
std::vector<StoreWrite> WriteEndpointOf(TextOf address, const wchar_t* hostKey, const wchar_t* portKey);
// The writes only when `condition` holds as the step runs.
std::vector<StoreWrite> When(EntryTest condition, std::vector<StoreWrite> writes);
// Writes the keys in order, after the marker of an unfinished apply (config/PendingApply.h);
// the frame removes the marker when the apply succeeds. A marker that cannot be written or the
// first write the store refuses ends the apply with code 1 and msg::kStoreWriteFailed: no tool
// runs on settings that were not stored.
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
