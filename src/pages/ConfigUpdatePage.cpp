/*
 * Declares the upgrade page: three fields filled from and written back to the store, and the steps
 * an apply runs, with the entry checks listed before the change test and the store writes after
 * it. The page binds under the upgrade role through the shared base class.
 */
#include "pages/ConfigUpdatePage.h"

#include "config/ConfigKeys.h"
#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "pages/ApplySteps.h"
#include "pages/PageMessages.h"

namespace {

using namespace zel;

// Short local names for the page's control ids, so the field table and the steps read alike.
constexpr WORD kManagement = CConfigUpdatePage::kManagement;
constexpr WORD kCommunicationPort = CConfigUpdatePage::kCommunicationPort;
constexpr WORD kManagementCommPort = CConfigUpdatePage::kManagementCommPort;

// In keyboard order.
constexpr PageField kFields[] = {
    Endpoint(kManagement, keys::kWebIp, L"127.0.0.1", keys::kWebPort, L"8080"),
    Value(kManagementCommPort, keys::kUpServerPort, L"80"),
    Value(kCommunicationPort, keys::kCommunicationPort, L"80"),
};

}  // namespace

CConfigUpdatePage::CConfigUpdatePage(IVaneElement* pageHost) : CConfigPageBase(pageHost, kUpgradeRole, {kFields}) {}

zel::ApplySteps CConfigUpdatePage::Steps() const {
  return {
      Check(EndpointForm(kManagement), msg::kManagementFormatError),
      Check(PortText(kCommunicationPort, Probe::kWhenChanged), msg::kCommunicationPortInvalid),
      Check(PortNumber(kManagementCommPort), msg::kManagementCommPortInvalid),
      Check(PortText(kManagement, Probe::kNever), msg::kCommunicationPortInvalid),
      Check(AddressText(kManagement, 2), msg::kManagementIsLoopback),
      StopWhenNothingChanged(),
      Detect(kManagementServer, kManagement),
      UnsetLogServerRedis(),
      WriteStore({
          WriteEndpoint(kManagement, keys::kWebIp, keys::kWebPort),
          WriteEntry(keys::kUpServerPort, kManagementCommPort),
          WriteEntry(keys::kCommunicationPort, kCommunicationPort),
          WriteValue(keys::kSvrSelfListenAddr, L"0.0.0.0"),
      }),
      ApplyRoleSettings(ApplyIndex()),
  };
}
