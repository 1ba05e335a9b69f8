#pragma once
// The upgrade server's page (role value 3): the management server it depends on, the management
// server's communication port and this server's own communication port.
#include "pages/ConfigPageBase.h"

class CConfigUpdatePage final : public CConfigPageBase {
 public:
  static constexpr WORD kManagement = 1301;          // host:port
  static constexpr WORD kCommunicationPort = 1302;   // this server's
  static constexpr WORD kManagementCommPort = 1303;  // the management server's

  explicit CConfigUpdatePage(IVaneElement* pageHost);

 protected:
  zel::ApplySteps Steps() const override;
};
