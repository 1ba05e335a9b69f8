#pragma once
// The log analysis server's page (role value 6): the management server, the database and the
// cache server it depends on, and the address and port it listens on. The address is one of this
// machine's IPv4 addresses, picked from a list.
#include "pages/ConfigPageBase.h"

class CConfigLogAnalyzedPage final : public CConfigPageBase {
 public:
  static constexpr WORD kManagement = 1601;    // host:port
  static constexpr WORD kDatabase = 1602;      // host:port
  static constexpr WORD kCache = 1603;         // host:port
  static constexpr WORD kLocalAddress = 1605;  // list of this machine's addresses
  static constexpr WORD kLocalPort = 1606;

  explicit CConfigLogAnalyzedPage(IVaneElement* pageHost);

 protected:
  zel::ApplySteps Steps() const override;
};
