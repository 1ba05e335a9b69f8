/*
 * Binds the advanced settings dialog to the store and saves it back. OnBound fills the two
 * unstored fields, the identifier and the decoded SSH key path; reading that path may rewrite an
 * older plain path in encoded form unless AllowKeyPathUpgradeOnOpen turned this off. OnSave runs
 * SaveSettings, which compares each entry with the store without regard to case and raises the
 * shared changed flag on a difference. It then writes the store step by step and stops at the
 * first refused write, showing a message. The report addresses only go to shared values for the
 * page's apply, while SaveKeyFile copies the key and records its MD5.
 */
#include "pages/AdvSettingPage.h"

#include <optional>

#include "app/InstallPaths.h"
#include "app/StringTable.h"
#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "deploy/DeployOperations.h"
#include "deploy/Md5Checksum.h"
#include "pages/BrowseForFile.h"
#include "pages/ControlPageShared.h"
#include "pages/InstallIdentifier.h"
#include "pages/PageMessages.h"
#include "pages/PageText.h"
#include "pages/PercentCodec.h"
#include "platform/Paths.h"

namespace {

using namespace zel;
using Dialog = CAdvSettingPage;

// In keyboard order; the key file and the identifier are filled by OnBound.
constexpr PageField kFields[] = {
    Value(Dialog::kSshUser, keys::kSshUser, L"dhgafq-ehsy"),
    Value(Dialog::kDataPlatformIp, keys::kDataPlatIp, L"127.0.0.1"),
    Value(Dialog::kDataPlatformPort, keys::kDataPlatPort, L"80"),
    Unstored(Dialog::kKeyFile).Named(L"key_file"),
    Unstored(Dialog::kIdentifier).Named(L"identifier"),
    Value(Dialog::kReportServer, keys::kReportServerIp, L"127.0.0.1"),
    Endpoint(Dialog::kReportDatabase, keys::kReportPostgresIp, L"127.0.0.1", keys::kReportPostgresPort, L"5370",
             true)
        .Named(L"report_database"),
};

constexpr EventEntry<Dialog> kEvents[] = {
    {Dialog::kBrowseKey, &Dialog::OnBrowseKey},
    {Dialog::kSave, &Dialog::OnSave},
};

// Case-insensitive, so an entry that differs from the stored text only in case raises no flag.
bool Differs(const std::wstring& a, const std::wstring& b) { return !EqualsNoCase(a, b); }

// Always sets 1, so a second difference in the same save has the same effect as the first.
void RaiseChangedFlag() { control::advancedChanged.Set(1); }

}  // namespace

namespace zel {

std::wstring StoredReportDatabaseAddress() {
  return ReadConfigHost(keys::kReportPostgresIp, L"127.0.0.1") + L":" +
         ReadConfigString(keys::kReportPostgresPort, L"5370");
}

namespace {
// Read by ShownSshKeyPath; it is a plain global with no lock, so it is set and read on the UI
// thread only.
bool g_keyPathUpgradeAllowed = true;
}  // namespace

void AllowKeyPathUpgradeOnOpen(bool allowed) { g_keyPathUpgradeAllowed = allowed; }

std::wstring ShownSshKeyPath() {
  std::wstring stored = ReadConfigString(keys::kSshKeyPath, L"");
  // Strips every leading and trailing double quote; a value made only of quotes ends up empty and
  // skips the upgrade below.
  if (!stored.empty() && stored.front() == L'"') {
    stored.erase(0, stored.find_first_not_of(L'"'));
    stored.erase(stored.find_last_not_of(L'"') + 1);
  }
  // An already encoded path skips the upgrade and is only decoded at the end.
  if (!stored.empty() && !IsPercentEncodedPath(stored)) {
    // A plain path of an older configuration: stored encoded from now on.
    std::wstring plain;
    // Two backslashes in a row become one, so a run of four becomes two; a lone backslash is kept
    // as it is.
    for (std::size_t i = 0; i < stored.size(); ++i) {
      plain += stored[i];
      if (stored[i] == L'\\' && i + 1 < stored.size() && stored[i + 1] == L'\\') ++i;
    }
    // After a successful write the value is read back, so the decode sees what the store now
    // holds; when upgrades are off or the write fails, the encoded form is only shown.
    if (g_keyPathUpgradeAllowed && WriteConfigString(keys::kSshKeyPath, PercentEncodePath(plain))) {
      stored = ReadConfigString(keys::kSshKeyPath, L"");
    } else {
      stored = PercentEncodePath(plain);
    }
  }
  return PercentDecodePath(stored);
}

std::wstring SshKeyCopyPath(const std::wstring& keyFile) {
  // Only the text after the last slash or backslash is kept, so two keys with the same file name
  // in different folders map to the same copy.
  const std::size_t cut = keyFile.find_last_of(L"/\\");
  const std::wstring name = cut == std::wstring::npos ? keyFile : keyFile.substr(cut + 1);
  return PathAppend(PathAppend(CInstallPaths::Instance().ProgramDir(), L"SSHTunnel"), name);
}

}  // namespace zel

std::wstring CAdvSettingPage::PageFile() const { return CInstallPaths::Instance().ControlPagePath(); }

zel::PageDeclaration CAdvSettingPage::Declaration() { return {kFields, BindEvents(this, kEvents), {}}; }

void CAdvSettingPage::OnBound() {
  const std::optional<std::wstring> identifier = ReadInstallIdentifier();
  // Shown only: a fresh identifier is stored by a Save once the file can be opened.
  Binding().SetText(kIdentifier, identifier ? *identifier : NewInstallIdentifier());
  // Reading the path here may store an older plain path encoded, unless AllowKeyPathUpgradeOnOpen
  // turned that off.
  Binding().SetText(kKeyFile, ShownSshKeyPath());
  // Clears a message left by an earlier failed save.
  Binding().SetText(kMessage, L"");
}

void CAdvSettingPage::OnBrowseKey() {
  if (const std::optional<std::wstring> chosen = BrowseForFile()) Binding().SetText(kKeyFile, *chosen);
}

void CAdvSettingPage::OnSave() {
  // A failed step keeps the dialog open with the entries and the message that step showed.
  if (SaveSettings()) EndWith(1);
}

void CAdvSettingPage::ShowMessage(const std::wstring& text) { Binding().SetText(kMessage, text); }

bool CAdvSettingPage::SaveSettings() {
  const PageBinding& b = Binding();
  const std::wstring user = b.Text(kSshUser);
  const std::wstring platformIp = b.Text(kDataPlatformIp);
  const std::wstring platformPort = b.Text(kDataPlatformPort);
  const std::wstring keyFile = b.Text(kKeyFile);
  const std::wstring identifier = b.Text(kIdentifier);
  const std::wstring reportServer = b.Text(kReportServer);
  const std::wstring reportDatabase = b.Text(kReportDatabase);
  // Shows the store-write message and yields false, for each refused write below.
  const auto refused = [this] {
    ShowMessage(msg::kStoreWriteFailed);
    return false;
  };

  // The comparison must come before the write, while the store still holds the previous user.
  if (Differs(user, ReadConfigString(keys::kSshUser, L"dhgafq-ehsy"))) RaiseChangedFlag();
  if (!WriteConfigString(keys::kSshUser, user)) return refused();

  // The report addresses are not written to the store here; the shared values carry them to the
  // page's apply.
  control::reportServerAddress.Set(reportServer);
  control::reportDatabaseAddress.Set(reportDatabase);
  // Compared with the store, not with the shared values, so saving unchanged entries raises
  // nothing.
  if (Differs(reportServer, ReadConfigString(keys::kReportServerIp, L"127.0.0.1")) ||
      Differs(reportDatabase, StoredReportDatabaseAddress())) {
    RaiseChangedFlag();
  }

  // An empty key entry leaves the stored key path and MD5 untouched.
  if (!keyFile.empty()) {
    bool changed = false;
    if (!SaveKeyFile(keyFile, changed)) return false;
    if (changed) RaiseChangedFlag();
  }

  if (Differs(platformIp, ReadConfigString(keys::kDataPlatIp, L"127.0.0.1")) ||
      Differs(platformPort, ReadConfigString(keys::kDataPlatPort, L"80"))) {
    RaiseChangedFlag();
  }
  // Short-circuits: a refused IP write skips the port and es_enable writes.
  if (!WriteConfigString(keys::kDataPlatIp, platformIp) || !WriteConfigString(keys::kDataPlatPort, platformPort) ||
      !UpdateEsEnable(platformIp)) {
    return refused();
  }

  // An identifier file that cannot be opened is left alone, as at opening.
  bool identifierChanged = false;
  // Its return value never fails the save: the method returns true whether or not the identifier
  // was stored.
  if (StoreInstallIdentifier(identifier, identifierChanged) && identifierChanged) RaiseChangedFlag();
  return true;
}

bool CAdvSettingPage::SaveKeyFile(const std::wstring& entry, bool& changed) {
  const std::wstring target = SshKeyCopyPath(entry);
  // After a first save the entry is the copy itself: copying it onto itself keeps it as it is.
  if (!CDeployOperations::Instance().CopyFileWithBackup(entry, target, FileAccess::kPrivate) && entry != target) {
    ShowMessage(msg::kSshKeyCopyFailed + entry);
    return false;
  }
  std::wstring md5;
  // The MD5 is taken from the copy in SSHTunnel, not from the chosen file.
  ComputeFileMd5(target, md5, 0);
  // With no stored MD5 the default "0" is compared, so a computed digest then counts as a change.
  changed = Differs(md5, ReadConfigString(keys::kSshKeyMd5, L"0"));
  // The stored path is the encoded copy, so the next opening shows the copy and the next save
  // copies it onto itself.
  if (!WriteConfigString(keys::kSshKeyPath, PercentEncodePath(target)) ||
      !WriteConfigString(keys::kSshKeyMd5, md5)) {
    ShowMessage(msg::kStoreWriteFailed);
    return false;
  }
  return true;
}

bool CAdvSettingPage::UpdateEsEnable(const std::wstring& dataPlatformIp) {
  if (dataPlatformIp.empty()) return true;
  const bool local = !EqualsNoCase(dataPlatformIp, L"127.0.0.1") &&
                     CDeployOperations::Instance().IsLocalAddress(dataPlatformIp);
  return WriteConfigString(keys::kEsEnable, local ? L"1" : L"0");
}
