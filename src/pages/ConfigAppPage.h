#pragma once
// The application server's page (role value 2): the management server, its communication port,
// this server's own communication port, the main database, the cache and the queue, and the
// button that opens the advanced settings (pages/AppAdvSettingPage.h: the report server).
#include "pages/ConfigPageBase.h"

class CConfigAppPage final : public CConfigPageBase {
 public:
  static constexpr WORD kManagement = 1201;           // host:port
  static constexpr WORD kCommunicationPort = 1202;    // this server's
  static constexpr WORD kDatabase = 1203;             // host:port
  static constexpr WORD kCache = 1204;                // host:port
  static constexpr WORD kQueue = 1205;                // host:port
  static constexpr WORD kAdvanced = 1206;             // button
  static constexpr WORD kManagementCommPort = 1207;   // the management server's

  explicit CConfigAppPage(IVaneElement* pageHost);

  // The advanced button's handler (UI thread): opens the single advanced dialog, or shows it
  // again when it is open.
  void OnAdvanced();

 protected:
  zel::ApplySteps Steps() const override;
};
