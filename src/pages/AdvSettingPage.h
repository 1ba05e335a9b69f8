#pragma once
// The management server's advanced settings: the SSH tunnel's user and private key file, the data
// platform's address and port, the report server and report database addresses, and the
// installation identifier. A modeless dialog, one per process, opened by the page's button 1109:
//
//   zel::SingleInstance<CAdvSettingPage>().ShowModeless(zel::MainWindowHandle());
//
// Save writes the SSH, data platform and `es_enable` keys and the identifier file at once, copies
// the key file into SSHTunnel/ (owner-only) and stores its MD5; the report addresses and "something
// differs from the store" go to the page's apply through pages/ControlPageShared.h. A store write
// that fails keeps the dialog open with the input and says so in its message line. UI thread.
#include <string>

#include "pages/PageDialog.h"

class CAdvSettingPage final : public zel::CPageDialog {
 public:
  static constexpr WORD kRoot = 1110;
  static constexpr WORD kSshUser = 1111;
  static constexpr WORD kDataPlatformIp = 1112;
  static constexpr WORD kDataPlatformPort = 1113;
  static constexpr WORD kKeyFile = 1114;
  static constexpr WORD kBrowseKey = 1115;
  static constexpr WORD kIdentifier = 1116;
  static constexpr WORD kSave = 1117;
  static constexpr WORD kReportServer = 1118;
  static constexpr WORD kReportDatabase = 1119;  // IP:Port
  static constexpr WORD kMessage = 1129;         // why a save did not go through

  // Writes `es_enable` from the data platform address: nothing for an empty one, "0" for
  // 127.0.0.1, "1" for one of this machine's addresses, "0" for any other. False when the
  // store refused the write.
  static bool UpdateEsEnable(const std::wstring& dataPlatformIp);

  // Event handlers (its event table), UI thread.
  void OnBrowseKey();
  void OnSave();

 protected:
  std::wstring PageFile() const override;
  zel::PageDeclaration Declaration() override;
  void OnBound() override;

 private:
  // The steps of a save; false (the message shown) at the first that fails.
  bool SaveSettings();
  bool SaveKeyFile(const std::wstring& entry, bool& changed);
  void ShowMessage(const std::wstring& text);
};

namespace zel {

// The stored report database address as the page and the dialog show it: `report_postgres_ip`
// without trailing ";", ":", `report_postgres_port`.
std::wstring StoredReportDatabaseAddress();
// The stored SSH key path, decoded for display. A plain path of an older configuration (quoted,
// doubled backslashes) is stored encoded first.
std::wstring ShownSshKeyPath();
// Whether opening the dialog may store an older key path in the encoded form (on by default, as
// the interactive wizard and an unattended apply do). An unattended listing, check or preview
// turns it off: it writes nothing, and shows the old path as it would be stored. UI thread.
void AllowKeyPathUpgradeOnOpen(bool allowed);
// Where Save copies a chosen key file: SSHTunnel/ in the program directory, the same name.
std::wstring SshKeyCopyPath(const std::wstring& keyFile);

}  // namespace zel
