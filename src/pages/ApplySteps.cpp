/*
 * Builds the apply steps and entry tests that a page lists in its Steps(). Each factory returns a
 * lambda that captures only ids, texts and functions, and reads entries and stored values through
 * the ApplyContext when the worker runs it. Field tests go through Of, which notes the refused
 * field on the context. Check clears that note, runs the test and turns a refusal into
 * fieldToCorrect, a status text and a stop code. Steps return kGoOn to continue or StopWith(code),
 * and any status text a step shows is set before the stop is returned.
 */
#include "pages/ApplySteps.h"

#include <utility>

#include "app/StringTable.h"
#include "config/AddressChecks.h"
#include "config/ConfigStore.h"
#include "config/PendingApply.h"
#include "deploy/DeployOperations.h"
#include "pages/PageMessages.h"
#include "ui/MainWindowServices.h"

namespace zel {
namespace {

// A null text leaves the status line as it is, so a Check with no failureText and the silent
// results of SetSuperAdminPassword keep the previous text.
void Status(const wchar_t* text) {
  if (text != nullptr) SetMainStatusText(text);
}

// The host (first) or the port (second) of an entry split at its first ":".
std::wstring SplitPart(const std::wstring& entry, bool port) {
  std::wstring host;
  std::wstring portText;
  ::SplitAddress(entry, host, portText);
  return port ? portText : host;
}

// A test of one field's entry that names the field when it refuses it.
template <class Test>
EntryTest Of(WORD id, Test test) {
  // The refusal is noted only when the test fails; a passing test never touches the note.
  return [id, test = std::move(test)](const ApplyContext& c) {
    if (test(c)) return true;
    c.NoteRefused(id);
    return false;
  };
}

}  // namespace

EntryTest EndpointForm(WORD id, bool allowMissingPort) {
  return Of(id, [=](const ApplyContext& c) { return c.Ops().IsValidEndpointText(c.Entry(id), allowMissingPort); });
}

EntryTest PortText(WORD id, Probe probe, int mode) {
  return Of(id, [=](const ApplyContext& c) {
    // Probing is asked for only with kWhenChanged and an entry that differs from its stored text;
    // with kNever, or an unchanged entry, IsValidPortText gets false.
    return c.Ops().IsValidPortText(c.Entry(id), probe == Probe::kWhenChanged && c.Changed(id), mode);
  });
}

EntryTest PortNumber(WORD id) {
  return Of(id, [=](const ApplyContext& c) { return c.Ops().IsValidPortNumber(c.Entry(id)); });
}

EntryTest AddressText(WORD id, int mode) {
  return Of(id, [=](const ApplyContext& c) { return c.Ops().IsValidAddressText(c.Entry(id), mode); });
}

EntryTest NotLoopback(WORD id) {
  return Of(id, [=](const ApplyContext& c) { return !c.Ops().ContainsLoopback(c.Entry(id)); });
}

EntryTest IpText(WORD id) {
  return Of(id, [=](const ApplyContext& c) { return c.Ops().IsValidIpText(c.Entry(id)); });
}

EntryTest IsChecked(WORD id) {
  // Not wrapped by Of: an unchecked box names no field, so a Check on it leaves the focus where it
  // is.
  return [=](const ApplyContext& c) { return c.Checked(id); };
}

EntryTest EntryGiven(WORD id) {
  return Of(id, [=](const ApplyContext& c) { return !c.Entry(id).empty(); });
}

EntryTest PasswordRuleMet(WORD password) {
  return Of(password, [=](const ApplyContext& c) { return c.Ops().CheckPasswordRule(c.Entry(password)).empty(); });
}

EntryTest PasswordConfirmed(WORD password, WORD confirmation) {
  return Of(confirmation, [=](const ApplyContext& c) {
    return c.Ops().CheckPasswordConfirm(c.Entry(password), c.Entry(confirmation)).empty();
  });
}

EntryTest AllOf(std::vector<EntryTest> tests) {
  // Stops at the first failing test, so only that test has noted its field and the later ones
  // neither run nor overwrite the note.
  return [tests = std::move(tests)](const ApplyContext& c) {
    for (const EntryTest& test : tests) {
      if (!test(c)) return false;
    }
    return true;
  };
}

EntryTest Not(EntryTest test) {
  return [test = std::move(test)](const ApplyContext& c) {
    // Kept so that a refusal from the inner test can be undone: Not(EntryGiven(k)) passing on an
    // empty entry leaves the refused field as it was before.
    const WORD before = c.RefusedField();
    if (test(c)) return false;
    c.NoteRefused(before);  // a refusal inside is what this test wants: no field was refused
    return true;
  };
}

TextOf EntryOf(WORD id) {
  return [id](const ApplyContext& c) { return c.Entry(id); };
}

ApplyStep Check(EntryTest test, const wchar_t* failureText, int code) {
  return [test = std::move(test), failureText, code](ApplyContext& c) {
    // Clears a refusal left by an earlier step, so a failing test that names no field yields 0 and
    // the focus is not sent to a stale entry.
    c.NoteRefused(0);
    if (test(c)) return kGoOn;
    c.fieldToCorrect = c.RefusedField();
    Status(failureText);
    return StopWith(code);
  };
}

ApplyStep StopWhenNothingChanged(EntryTest alsoChanged, EntryTest succeedInstead) {
  return [alsoChanged = std::move(alsoChanged), succeedInstead = std::move(succeedInstead)](ApplyContext& c) {
    // An earlier apply that wrote the store and did not finish is a change: the suite may not
    // have the stored settings yet.
    const bool changed = c.AnyFieldChanged() || c.SelectedRole() != c.StoredServerType() ||
                         (alsoChanged && alsoChanged(c)) || ApplyPending();
    if (changed) return kGoOn;
    // succeedInstead is asked only when nothing changed; when none is given the result is code 5.
    return StopWith(succeedInstead && succeedInstead(c) ? 0 : 5);
  };
}

ApplyStep SetSuperAdminPassword(WORD password) {
  return [password](ApplyContext& c) {
    const std::wstring& text = c.Entry(password);
    if (text.empty()) return kGoOn;  // the current password stays
    const int result = c.Ops().SetSuperAdminPassword(text);
    // 111 is kept as the detail just like 0; the frame sends it only with a final success, since a
    // failure is finished with detail 0.
    if (result == 0 || result == 111) {
      c.successDetail = result;
      return kGoOn;
    }
    // Any other failing result stops with code 1 and leaves the status line as the previous step
    // left it.
    if (result == 233) Status(msg::kPasswordFailed);
    return StopWith(1);
  };
}

const Service kManagementServer{msg::kDetectingManagement, msg::kManagementInvalid,
                                &CDeployOperations::DetectControlServer};
const Service kDatabaseServer{msg::kDetectingDatabase, msg::kDatabaseInvalid, &CDeployOperations::DetectSqlServer};
const Service kCacheServer{msg::kDetectingCache, msg::kCacheInvalid, &CDeployOperations::DetectCacheServer};
const Service kQueueServer{msg::kDetectingQueue, msg::kQueueInvalid, &CDeployOperations::DetectQueueServer};
const Service kReportDatabaseServer{msg::kDetectingReportDatabase, msg::kReportDatabaseInvalid,
                                    &CDeployOperations::DetectReportSqlServer};
// The same tool as kDatabaseServer; only the progress and failure texts differ.
const Service kSuiteDatabaseServer{msg::kDetectingSuiteDatabase, msg::kSuiteDatabaseInvalid,
                                   &CDeployOperations::DetectSqlServer};
const Service kUpstreamServer{msg::kDetectingUpstream, msg::kUpstreamInvalid, &CDeployOperations::DetectSuperServer};
// IsValidIpText sits in the detect slot, so a Detect with this service checks only the address's
// form.
const Service kReportServerAddress{msg::kDetectingReportServer, msg::kReportServerInvalid,
                                   &CDeployOperations::IsValidIpText};
const Service kAppReportServerAddress{msg::kDetectingAppReportServer, msg::kAppReportServerInvalid,
                                      &CDeployOperations::IsValidIpText};

ApplyStep Detect(const Service& service, WORD id) {
  // The TextOf overload does the work; this wrapper only adds the focus, which that overload
  // cannot know.
  ApplyStep detect = Detect(service, [id](const ApplyContext& c) { return c.Entry(id); });
  return [id, detect = std::move(detect)](ApplyContext& c) {
    const StepResult result = detect(c);
    if (result.stop) c.fieldToCorrect = id;
    return result;
  };
}

ApplyStep Detect(const Service& service, TextOf address) {
  return [service, address = std::move(address)](ApplyContext& c) {
    // The progress text stays shown while the tool runs; on failure the failure text replaces it.
    Status(service.progressText);
    if ((c.Ops().*service.detect)(address(c))) return kGoOn;
    Status(service.failureText);
    return StopWith(1);
  };
}

ApplyStep UnsetLogServerRedis() {
  return [](ApplyContext& c) {
    // The result is dropped, so this step never stops the apply.
    c.Ops().UnsetLogServerRedis();
    return kGoOn;
  };
}

std::vector<StoreWrite> WriteEndpoint(WORD id, const wchar_t* hostKey, const wchar_t* portKey) {
  // Both values are made from the entry when WriteStore runs, not when the step is made.
  return {{hostKey, [id](const ApplyContext& c) { return SplitPart(c.Entry(id), false); }},
          {portKey, [id](const ApplyContext& c) { return SplitPart(c.Entry(id), true); }}};
}

std::vector<StoreWrite> WriteEntry(const wchar_t* key, WORD id) {
  return {{key, [id](const ApplyContext& c) { return c.Entry(id); }}};
}

std::vector<StoreWrite> WriteValue(const wchar_t* key, const wchar_t* value) {
  // Only the pointer is captured: the text must outlive the step, as a string literal does.
  return {{key, [value](const ApplyContext&) { return std::wstring(value); }}};
}

std::vector<StoreWrite> WriteText(const wchar_t* key, TextOf value) { return {{key, std::move(value)}}; }

std::vector<StoreWrite> WriteEndpointOf(TextOf address, const wchar_t* hostKey, const wchar_t* portKey) {
  return {{hostKey, [address](const ApplyContext& c) { return SplitPart(address(c), false); }},
          {portKey, [address](const ApplyContext& c) { return SplitPart(address(c), true); }}};
}

std::vector<StoreWrite> When(EntryTest condition, std::vector<StoreWrite> writes) {
  for (StoreWrite& write : writes) {
    // Nesting adds up: When(a, When(b, {w})) gives w the condition AllOf({a, b}), so a is tested
    // first and b only when a holds.
    write.condition = write.condition ? AllOf({condition, write.condition}) : condition;
  }
  return writes;
}

ApplyStep WriteStore(std::initializer_list<std::vector<StoreWrite>> writes) {
  std::vector<StoreWrite> all;
  // Groups are flattened in the order given, which is the write order.
  for (const std::vector<StoreWrite>& group : writes) all.insert(all.end(), group.begin(), group.end());
  return [all = std::move(all)](ApplyContext& c) {
    // Before the first write: from here until the apply succeeds, the suite may lack settings
    // that the store already has.
    if (!MarkApplyPending()) {
      // Without the marker no write is tried, and the store is left as it was.
      Status(msg::kStoreWriteFailed);
      return StopWith(1);
    }
    for (const StoreWrite& write : all) {
      // A write whose condition fails is skipped, not treated as an error.
      if (write.condition && !write.condition(c)) continue;
      // A refused write stops at once: the keys before it stay written and the marker stays, so
      // ApplyPending makes the next apply count as a change.
      if (!WriteConfigString(write.key, write.value(c))) {
        Status(msg::kStoreWriteFailed);
        return StopWith(1);
      }
    }
    return kGoOn;
  };
}

ApplyStep SetConsoleAddress(WORD first, WORD second) {
  return [=](ApplyContext& c) {
    if (c.Ops().SetConsoleAddress(c.Entry(first), c.Entry(second))) return kGoOn;
    Status(msg::kConsoleAddressFailed);
    return StopWith(1);
  };
}

ApplyStep ApplyRoleSettings(int roleIndex, std::function<RoleSettingsArguments(const ApplyContext&)> arguments) {
  return [roleIndex, arguments = std::move(arguments)](ApplyContext& c) {
    // With no arguments function the role gets zero flags and empty texts; the function runs
    // before the status text is shown.
    const RoleSettingsArguments a = arguments ? arguments(c) : RoleSettingsArguments{};
    Status(msg::kApplyingSettings);
    if (c.Ops().ApplyRoleSettings(roleIndex, a.backendsChanged, a.cacheAddress, a.newDatabase, a.databaseChanged,
                                  a.oldDatabase)) {
      return kGoOn;
    }
    Status(msg::kApplyFailed);
    return StopWith(1);
  };
}

ApplyStep Do(std::function<void(ApplyContext&)> action) {
  return [action = std::move(action)](ApplyContext& c) {
    // The action cannot end the apply: this step always goes on.
    action(c);
    return kGoOn;
  };
}

}  // namespace zel
