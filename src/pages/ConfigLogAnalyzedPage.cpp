#include "pages/ConfigLogAnalyzedPage.h"

#include "app/StringTable.h"
#include "config/ConfigKeys.h"
#include "config/RoleTable.h"
#include "pages/ApplySteps.h"
#include "pages/PageMessages.h"

namespace {

using namespace zel;

// Short local aliases for the page's control ids, so the field table and steps read compactly.
constexpr WORD kManagement = CConfigLogAnalyzedPage::kManagement;
constexpr WORD kDatabase = CConfigLogAnalyzedPage::kDatabase;
constexpr WORD kCache = CConfigLogAnalyzedPage::kCache;
constexpr WORD kLocalAddress = CConfigLogAnalyzedPage::kLocalAddress;
constexpr WORD kLocalPort = CConfigLogAnalyzedPage::kLocalPort;

// In keyboard order. The list starts on the stored listening address when the machine still has
// it: starting on the first adapter would move the listening address on any apply. The
// management host keeps its trailing ";" when compared, so such a value is written back clean.
constexpr PageField kFields[] = {
    Endpoint(kManagement, keys::kWebIp, L"127.0.0.1", keys::kWebPort, L"8080").SemicolonsDroppedOnlyWhenShown(),
    Endpoint(kDatabase, keys::kPostgresIp, L"127.0.0.1", keys::kPostgresPort, L"5432", true),
    Endpoint(kCache, keys::kRedisIp, L"127.0.0.1", keys::kRedisPort, L"6379", true),
    List(kLocalAddress, keys::kLogAnalyzeServerLocalIp, L"127.0.0.1", &LocalAddresses)
        .SemicolonsDropped()
        .StoredItemOrFirst(),
    Value(kLocalPort, keys::kLogAnalyzeServerLocalPort, L"80").SemicolonsDropped(),
};

}  // namespace

// Uses the same fill mode as the report page, where a page file lacking one of its fields shows
// none; no event table and no enabling rules.
CConfigLogAnalyzedPage::CConfigLogAnalyzedPage(IVaneElement* pageHost)
    : CConfigPageBase(pageHost, kLogAnalysisRole, {kFields, {}, {}, FillMode::kOnlyWhenComplete}) {}

// The checks come before StopWhenNothingChanged, so a bad entry is reported even when nothing
// changed.
zel::ApplySteps CConfigLogAnalyzedPage::Steps() const {
  return {
      Check(EndpointForm(kManagement), msg::kManagementFormatError),
      Check(EndpointForm(kDatabase), msg::kDatabaseFormatError),
      Check(EndpointForm(kCache), msg::kCacheFormatError),
      Check(AddressText(kManagement, 4), msg::kManagementIsLoopback),
      Check(PortText(kManagement, Probe::kNever), msg::kManagementPortInvalid),
      Check(PortText(kDatabase, Probe::kNever), msg::kDatabasePortInvalid),
      Check(PortText(kCache, Probe::kNever), msg::kCachePortInvalid),
      Check(PortText(kLocalPort, Probe::kNever), msg::kLogServerPortInvalid),
      StopWhenNothingChanged(),
      Detect(kManagementServer, kManagement),
      Detect(kSuiteDatabaseServer, kDatabase),
      Detect(kCacheServer, kCache),
      UnsetLogServerRedis(),
      WriteStore({
          WriteEndpoint(kManagement, keys::kWebIp, keys::kWebPort),
          WriteEndpoint(kDatabase, keys::kPostgresIp, keys::kPostgresPort),
          WriteEndpoint(kCache, keys::kRedisIp, keys::kRedisPort),
          // The queue always runs beside the log analysis server.
          WriteValue(keys::kBeanstalkIp, L"127.0.0.1"),
          WriteValue(keys::kBeanstalkPort, L"11300"),
          WriteEntry(keys::kLogAnalyzeServerLocalIp, kLocalAddress),
          WriteEntry(keys::kLogAnalyzeServerLocalPort, kLocalPort),
          WriteValue(keys::kSvrSelfListenAddr, L"0.0.0.0"),
      }),
      SetConsoleAddress(kManagement, kCache),
      ApplyRoleSettings(ApplyIndex(),
                        [](const ApplyContext& c) {
                          // This role never reports a backend or database change: both flags are 0
                          // and the stored database value is empty.
                          return RoleSettingsArguments{0, c.Entry(kCache), c.Entry(kDatabase), 0, L""};
                        }),
  };
}
