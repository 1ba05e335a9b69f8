#include "pages/ConfigAppPage.h"

#include <memory>

#include "app/StringTable.h"
#include "config/ConfigKeys.h"
#include "config/AddressChecks.h"
#include "config/ConfigStore.h"
#include "config/RoleTable.h"
#include "pages/AppAdvSettingPage.h"
#include "pages/AppPageShared.h"
#include "pages/ApplySteps.h"
#include "pages/PageMessages.h"
#include "ui/MainWindowServices.h"

namespace {

using namespace zel;

constexpr WORD kManagement = CConfigAppPage::kManagement;
constexpr WORD kCommunicationPort = CConfigAppPage::kCommunicationPort;
constexpr WORD kManagementCommPort = CConfigAppPage::kManagementCommPort;
constexpr WORD kDatabase = CConfigAppPage::kDatabase;
constexpr WORD kCache = CConfigAppPage::kCache;
constexpr WORD kQueue = CConfigAppPage::kQueue;

// In keyboard order. The management host is shown as stored; the back-end hosts lose trailing ";".
constexpr PageField kFields[] = {
    Endpoint(kManagement, keys::kWebIp, L"127.0.0.1", keys::kWebPort, L"8080"),
    Value(kManagementCommPort, keys::kUpServerPort, L"80"),
    Value(kCommunicationPort, keys::kCommunicationPort, L"80"),
    Endpoint(kDatabase, keys::kPostgresIp, L"127.0.0.1", keys::kPostgresPort, L"5432", true),
    Endpoint(kCache, keys::kRedisIp, L"127.0.0.1", keys::kRedisPort, L"6379", true),
    Endpoint(kQueue, keys::kBeanstalkIp, L"127.0.0.1", keys::kBeanstalkPort, L"11300", true),
};

constexpr EventEntry<CConfigAppPage> kEvents[] = {{CConfigAppPage::kAdvanced, &CConfigAppPage::OnAdvanced}};

std::wstring HostOf(const std::wstring& address) {
  std::wstring host;
  std::wstring port;
  ::SplitAddress(address, host, port);
  return host;
}

}  // namespace

CConfigAppPage::CConfigAppPage(IVaneElement* pageHost)
    : CConfigPageBase(pageHost, kApplicationRole, {kFields, BindEvents(this, kEvents), {}}) {}

void CConfigAppPage::OnAdvanced() { SingleInstance<CAppAdvSettingPage>().ShowModeless(MainWindowHandle()); }

zel::ApplySteps CConfigAppPage::Steps() const {
  // The dialog's values as they are now, when the administrator pressed Apply.
  const int dialogSave = app::advancedChanged.Get();
  const bool dialogChanged = dialogSave != 0;
  const std::wstring dialogAddress = app::reportServerAddress.Get();
  // The report server this apply chose: made by one step, tested and stored by the next ones.
  auto chosen = std::make_shared<std::wstring>();
  const TextOf chosenAddress = [chosen](const ApplyContext&) { return *chosen; };
  return {
      Check(AddressText(kManagement, 1), msg::kManagementIsLoopback),
      Check(PortText(kCommunicationPort, Probe::kWhenChanged), msg::kCommunicationPortInvalid),
      Check(PortNumber(kManagementCommPort), msg::kManagementCommPortInvalid),
      Check(AllOf({PortText(kManagement, Probe::kNever), PortText(kDatabase, Probe::kNever),
                   PortText(kCache, Probe::kNever), PortText(kQueue, Probe::kNever)}),
            msg::kManagementPortInvalid),
      StopWhenNothingChanged([dialogChanged](const ApplyContext&) { return dialogChanged; }),
      Check(EndpointForm(kManagement), msg::kManagementFormatError),
      Check(EndpointForm(kDatabase), msg::kDatabaseFormatError),
      Check(EndpointForm(kCache), msg::kCacheFormatError),
      Check(EndpointForm(kQueue), msg::kQueueFormatError),
      Detect(kManagementServer, kManagement),
      Detect(kDatabaseServer, kDatabase),
      Detect(kCacheServer, kCache),
      Detect(kQueueServer, kQueue),
      // Without the dialog's choice the application server reports to the management server;
      // with it, to the address saved in the dialog, or to the stored one when the dialog was
      // not saved since the last apply.
      Do([chosen, dialogChanged, dialogAddress](ApplyContext& c) {
        if (ReadConfigInt(keys::kReportSrvAllowed, 0) == 0) {
          *chosen = HostOf(c.Entry(kManagement));
        } else if (dialogChanged) {
          *chosen = dialogAddress;
        } else {
          *chosen = ReadConfigString(keys::kReportServerIp, L"127.0.0.1");
        }
        app::reportServerAddress.Set(*chosen);
      }),
      Detect(kAppReportServerAddress, chosenAddress),
      UnsetLogServerRedis(),
      WriteStore({
          WriteEndpoint(kManagement, keys::kWebIp, keys::kWebPort),
          WriteEntry(keys::kCommunicationPort, kCommunicationPort),
          WriteEntry(keys::kUpServerPort, kManagementCommPort),
          WriteEndpoint(kCache, keys::kRedisIp, keys::kRedisPort),
          WriteEndpoint(kDatabase, keys::kPostgresIp, keys::kPostgresPort),
          WriteEndpoint(kQueue, keys::kBeanstalkIp, keys::kBeanstalkPort),
          WriteText(keys::kReportServerIp, chosenAddress),
          WriteValue(keys::kSvrSelfListenAddr, L"0.0.0.0"),
      }),
      // The store now holds the save this apply took in; a save made meanwhile stays pending.
      Do([dialogSave](ApplyContext&) { app::advancedChanged.CompareExchange(dialogSave, 0); }),
      SetConsoleAddress(kManagement, kCache),
      ApplyRoleSettings(ApplyIndex(),
                        [](const ApplyContext& c) {
                          RoleSettingsArguments a;
                          a.cacheAddress = c.Entry(kCache);
                          a.newDatabase = c.Entry(kDatabase);
                          return a;  // the database is not changed: no database update runs
                        }),
  };
}
