#pragma once
// The report server's page (role value 5): the five services a report server depends on, each
// as host:port. It has no port of its own, so nothing it checks is ever probed.
#include "pages/ConfigPageBase.h"

class CConfigReportPage final : public CConfigPageBase {
 public:
  static constexpr WORD kManagement = 1501;      // host:port
  static constexpr WORD kDatabase = 1502;        // the suite's main database
  static constexpr WORD kCache = 1503;
  static constexpr WORD kQueue = 1504;
  static constexpr WORD kReportDatabase = 1505;

  explicit CConfigReportPage(IVaneElement* pageHost);

 protected:
  zel::ApplySteps Steps() const override;
};
