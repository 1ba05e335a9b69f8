#pragma once
// The log cache server's page (role value 4): the management server, the upstream server the
// logs are forwarded to, this server's listen port, an optional upload time window and the
// upload speed limit. Each check box enables the controls (and their labels) it governs.
#include "pages/ConfigPageBase.h"

class CConfigLogPage final : public CConfigPageBase {
 public:
  static constexpr WORD kManagement = 1401;  // host:port
  static constexpr WORD kUpstream = 1402;    // host:port of the application or management server
  static constexpr WORD kListenPort = 1403;
  static constexpr WORD kTimeWindow = 1404;  // check box
  static constexpr WORD kBeginHour = 1405;   // list of the hours 0 to 23
  static constexpr WORD kEndHour = 1406;
  static constexpr WORD kSpeedLimit = 1407;  // check box
  static constexpr WORD kSpeed = 1408;       // KB/s, 1 to 8191

  explicit CConfigLogPage(IVaneElement* pageHost);

 protected:
  zel::ApplySteps Steps() const override;
};
