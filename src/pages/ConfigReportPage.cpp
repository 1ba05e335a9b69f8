/*
 * Builds the report server's page from five host:port endpoints, filled only when all five are
 * present, and states its apply steps. The steps check each endpoint's form, that the suite
 * database is not loopback, the management address and the ports. After StopWhenNothingChanged
 * they detect each server, write the five endpoints with a fixed listening address and worker
 * count, and then set the console address and apply the role settings with no database-change
 * flag.
 */
#include "pages/ConfigReportPage.h"

#include "app/StringTable.h"
#include "config/ConfigKeys.h"
#include "config/RoleTable.h"
#include "pages/ApplySteps.h"
#include "pages/PageMessages.h"

namespace {

using namespace zel;

// Short local aliases for the page's control ids, used by the field table and the steps.
constexpr WORD kManagement = CConfigReportPage::kManagement;
constexpr WORD kDatabase = CConfigReportPage::kDatabase;
constexpr WORD kCache = CConfigReportPage::kCache;
constexpr WORD kQueue = CConfigReportPage::kQueue;
constexpr WORD kReportDatabase = CConfigReportPage::kReportDatabase;

// In keyboard order. The management host keeps its trailing ";" when compared, so a stored
// "10.0.0.1;" counts as changed and is written back clean.
constexpr PageField kFields[] = {
    Endpoint(kManagement, keys::kWebIp, L"127.0.0.1", keys::kWebPort, L"8080").SemicolonsDroppedOnlyWhenShown(),
    Endpoint(kDatabase, keys::kPostgresIp, L"127.0.0.1", keys::kPostgresPort, L"5432", true),
    Endpoint(kCache, keys::kRedisIp, L"127.0.0.1", keys::kRedisPort, L"6379", true),
    Endpoint(kQueue, keys::kBeanstalkIp, L"127.0.0.1", keys::kBeanstalkPort, L"11300", true),
    Endpoint(kReportDatabase, keys::kReportPostgresIp, L"127.0.0.1", keys::kReportPostgresPort, L"5370", true),
};

// The number of report workers the suite runs on a report server of its own.
constexpr wchar_t kReportWorkers[] = L"16";

}  // namespace

// The five addresses only make sense together: a page file lacking one shows none.
CConfigReportPage::CConfigReportPage(IVaneElement* pageHost)
    : CConfigPageBase(pageHost, kReportRole, {kFields, {}, {}, FillMode::kOnlyWhenComplete}) {}

// The five port checks run as one AllOf with one message, so a bad port on any endpoint shows the
// same message. All checks run before the stop, so errors appear even when nothing changed.
zel::ApplySteps CConfigReportPage::Steps() const {
  return {
      Check(EndpointForm(kManagement), msg::kManagementFormatError),
      Check(EndpointForm(kDatabase), msg::kSuiteDatabaseFormatError),
      Check(EndpointForm(kCache), msg::kCacheFormatError),
      Check(EndpointForm(kQueue), msg::kQueueFormatError),
      Check(EndpointForm(kReportDatabase), msg::kReportDatabaseFormatError),
      Check(NotLoopback(kDatabase), msg::kSuiteDatabaseIsLoopback),
      Check(AddressText(kManagement, 4), msg::kManagementIsLoopback),
      Check(AllOf({PortText(kManagement, Probe::kNever), PortText(kDatabase, Probe::kNever),
                   PortText(kCache, Probe::kNever), PortText(kQueue, Probe::kNever),
                   PortText(kReportDatabase, Probe::kNever)}),
            msg::kManagementPortInvalid),
      StopWhenNothingChanged(),
      Detect(kManagementServer, kManagement),
      Detect(kSuiteDatabaseServer, kDatabase),
      Detect(kCacheServer, kCache),
      Detect(kQueueServer, kQueue),
      Detect(kReportDatabaseServer, kReportDatabase),
      UnsetLogServerRedis(),
      WriteStore({
          WriteEndpoint(kManagement, keys::kWebIp, keys::kWebPort),
          WriteEndpoint(kDatabase, keys::kPostgresIp, keys::kPostgresPort),
          WriteEndpoint(kCache, keys::kRedisIp, keys::kRedisPort),
          WriteEndpoint(kQueue, keys::kBeanstalkIp, keys::kBeanstalkPort),
          WriteEndpoint(kReportDatabase, keys::kReportPostgresIp, keys::kReportPostgresPort),
          WriteValue(keys::kSvrSelfListenAddr, L"0.0.0.0"),
          WriteValue(keys::kPhpReportcookLiteCopy, kReportWorkers),
      }),
      SetConsoleAddress(kManagement, kCache),
      // No database update on this role: the database-changed flag stays 0.
      ApplyRoleSettings(ApplyIndex(),
                        [](const ApplyContext& c) {
                          // Both flags are 0 and the stored database value is empty, whatever
                          // entries changed.
                          return RoleSettingsArguments{0, c.Entry(kCache), c.Entry(kDatabase), 0, L""};
                        }),
  };
}
