#pragma once
// The management server's page (role value 1): its own ports, the database, cache and queue
// servers it uses, the super-administrator password, whether it also serves terminals, and the
// two dialogs behind its buttons (advanced settings, certificate replacement), whose choices
// reach its apply through pages/ControlPageShared.h.
#include "pages/ConfigPageBase.h"

class CConfigControlPage final : public CConfigPageBase {
 public:
  static constexpr WORD kHttpsPort = 2101;
  static constexpr WORD kManagementPort = 1101;
  static constexpr WORD kCommunicationPort = 1102;
  static constexpr WORD kDatabase = 1103;  // host:port
  static constexpr WORD kCache = 1104;     // host:port
  static constexpr WORD kQueue = 1105;     // host:port
  static constexpr WORD kPassword = 1106;
  static constexpr WORD kConfirmation = 1107;
  static constexpr WORD kAppAllowed = 1108;       // check box
  static constexpr WORD kAdvancedButton = 1109;   // the advanced settings dialog
  static constexpr WORD kCertificateButton = 2102;  // the certificate replacement dialog

  // Builds the page and hands the stored report addresses to the shared values.
  explicit CConfigControlPage(IVaneElement* pageHost);

  // Event handlers (its event table), UI thread: the buttons 1109 and 2102.
  void OnAdvancedSettings();
  void OnReplaceCertificate();

 protected:
  zel::ApplySteps Steps() const override;
};

namespace zel {

// Where an apply copies the chosen certificate and key: nginx/conf/cert.crt and cert.key beside
// the program's directory.
std::wstring CertificateTarget();
std::wstring CertificateKeyTarget();

// The step that copies the chosen certificate and key (with backups) when `replace` is set; the
// key's copy is never readable by group or others. A copy that fails ends the apply with code 1
// and the file named in the status line.
ApplyStep CopyCertificates(bool replace, std::wstring certificate, std::wstring key);

}  // namespace zel
