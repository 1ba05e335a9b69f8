#include "pages/ApplySteps.h"

#include <utility>

#include "config/Messages.h"
#include "config/AddressChecks.h"
#include "config/ConfigStore.h"
#include "deploy/DeployOperations.h"
#include "pages/PageMessages.h"
#include "ui/MainWindowServices.h"

namespace zel {
namespace {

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

}  // namespace

EntryTest EndpointForm(WORD id, bool allowMissingPort) {
  return [=](const ApplyContext& c) { return c.Ops().IsValidEndpointText(c.Entry(id), allowMissingPort); };
}

EntryTest PortText(WORD id, Probe probe, int mode) {
  return [=](const ApplyContext& c) {
    return c.Ops().IsValidPortText(c.Entry(id), probe == Probe::kWhenChanged && c.Changed(id), mode);
  };
}

EntryTest PortNumber(WORD id) {
  return [=](const ApplyContext& c) { return c.Ops().IsValidPortNumber(c.Entry(id)); };
}

EntryTest AddressText(WORD id, int mode) {
  return [=](const ApplyContext& c) { return c.Ops().IsValidAddressText(c.Entry(id), mode); };
}

ApplyStep Check(EntryTest test, const wchar_t* failureText, int code) {
  return [test = std::move(test), failureText, code](ApplyContext& c) {
    if (test(c)) return kGoOn;
    Status(failureText);
    return StopWith(code);
  };
}

ApplyStep StopWhenNothingChanged(EntryTest alsoChanged) {
  return [alsoChanged = std::move(alsoChanged)](ApplyContext& c) {
    const bool changed = c.AnyFieldChanged() || c.SelectedRole() != c.StoredServerType() ||
                         (alsoChanged && alsoChanged(c));
    return changed ? kGoOn : StopWith(5);
  };
}

const Service kManagementServer{msg::kDetectingManagement, msg::kManagementInvalid,
                                &CDeployOperations::DetectControlServer};
const Service kDatabaseServer{msg::kDetectingDatabase, msg::kDatabaseInvalid, &CDeployOperations::DetectSqlServer};
const Service kCacheServer{msg::kDetectingCache, msg::kCacheInvalid, &CDeployOperations::DetectCacheServer};
const Service kQueueServer{msg::kDetectingQueue, msg::kQueueInvalid, &CDeployOperations::DetectQueueServer};
const Service kReportDatabaseServer{msg::kDetectingReportDatabase, msg::kReportDatabaseInvalid,
                                    &CDeployOperations::DetectReportSqlServer};

ApplyStep Detect(const Service& service, WORD id) {
  return Detect(service, [id](const ApplyContext& c) { return c.Entry(id); });
}

ApplyStep Detect(const Service& service, std::function<std::wstring(const ApplyContext&)> address) {
  return [service, address = std::move(address)](ApplyContext& c) {
    Status(service.progressText);
    if ((c.Ops().*service.detect)(address(c))) return kGoOn;
    Status(service.failureText);
    return StopWith(1);
  };
}

ApplyStep UnsetLogServerRedis() {
  return [](ApplyContext& c) {
    c.Ops().UnsetLogServerRedis();
    return kGoOn;
  };
}

std::vector<StoreWrite> WriteEndpoint(WORD id, const wchar_t* hostKey, const wchar_t* portKey) {
  return {{hostKey, [id](const ApplyContext& c) { return SplitPart(c.Entry(id), false); }},
          {portKey, [id](const ApplyContext& c) { return SplitPart(c.Entry(id), true); }}};
}

std::vector<StoreWrite> WriteEntry(const wchar_t* key, WORD id) {
  return {{key, [id](const ApplyContext& c) { return c.Entry(id); }}};
}

std::vector<StoreWrite> WriteValue(const wchar_t* key, const wchar_t* value) {
  return {{key, [value](const ApplyContext&) { return std::wstring(value); }}};
}

ApplyStep WriteStore(std::initializer_list<std::vector<StoreWrite>> writes) {
  std::vector<StoreWrite> all;
  for (const std::vector<StoreWrite>& group : writes) all.insert(all.end(), group.begin(), group.end());
  return [all = std::move(all)](ApplyContext& c) {
    for (const StoreWrite& write : all) {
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
    action(c);
    return kGoOn;
  };
}

}  // namespace zel
