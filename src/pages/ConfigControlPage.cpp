/*
 * Builds the management server's page from a field table and an event table, and states the steps
 * an apply runs. At construction the stored report server and report database addresses are handed
 * to the shared control values, so the advanced dialog starts from them. Steps reads the dialogs'
 * shared values (the advanced-changed flag, the certificate choice and its files) when it is
 * built, so the worker uses their values from the moment the apply started. The steps check the
 * entries first, then stop when neither the entries, the dialogs nor the password changed, and
 * only then detect servers, write the store, copy certificates and apply the role settings.
 */
#include "pages/ConfigControlPage.h"

#include <utility>

#include "app/InstallPaths.h"
#include "app/StringTable.h"
#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "config/RoleTable.h"
#include "deploy/DeployOperations.h"
#include "pages/AdvSettingPage.h"
#include "pages/ApplySteps.h"
#include "pages/ControlPageShared.h"
#include "pages/PageMessages.h"
#include "pages/ReplaceSSLCertPage.h"
#include "platform/Paths.h"
#include "platform/window/WinWindows.h"
#include "ui/MainWindowServices.h"

namespace {

using namespace zel;
using Page = CConfigControlPage;

// In keyboard order.
constexpr PageField kFields[] = {
    Value(Page::kHttpsPort, keys::kHttpsConPort, L"8443"),
    Value(Page::kManagementPort, keys::kWebPort, L"8080"),
    Value(Page::kCommunicationPort, keys::kCommunicationPort, L"80"),
    Endpoint(Page::kDatabase, keys::kPostgresIp, L"127.0.0.1", keys::kPostgresPort, L"5432", true),
    Endpoint(Page::kCache, keys::kRedisIp, L"127.0.0.1", keys::kRedisPort, L"6379", true),
    Endpoint(Page::kQueue, keys::kBeanstalkIp, L"127.0.0.1", keys::kBeanstalkPort, L"11300", true),
    Unstored(Page::kPassword),
    Unstored(Page::kConfirmation),
    CheckBox(Page::kAppAllowed, keys::kAppAllowed, L"0"),
};

// Bound to this page at construction; each handler runs once per press of its button.
constexpr EventEntry<Page> kEvents[] = {
    {Page::kAdvancedButton, &Page::OnAdvancedSettings},
    {Page::kCertificateButton, &Page::OnReplaceCertificate},
};

// The program directory with its last path component removed; the certificate targets are placed
// under this root.
std::wstring InstallRoot() { return PathRemoveFileSpec(CInstallPaths::Instance().ProgramDir()); }

}  // namespace

CConfigControlPage::CConfigControlPage(IVaneElement* pageHost)
    : CConfigPageBase(pageHost, kManagementRole, {kFields, BindEvents(this, kEvents)}) {
  control::reportServerAddress.Set(ReadConfigString(keys::kReportServerIp, L"127.0.0.1"));
  control::reportDatabaseAddress.Set(StoredReportDatabaseAddress());
}

// SingleInstance keeps one advanced dialog: a second press shows the same dialog again, modeless
// and owned by the main window.
void CConfigControlPage::OnAdvancedSettings() { SingleInstance<CAdvSettingPage>().ShowModeless(MainWindowHandle()); }

void CConfigControlPage::OnReplaceCertificate() {
  // Modal on the active window; its choice reaches Steps only through the shared control values.
  CReplaceSSLCertPage dialog;
  dialog.RunModal(GetActiveWindow());
}

namespace zel {

std::wstring CertificateTarget() { return PathAppend(InstallRoot(), L"nginx/conf/cert.crt"); }
std::wstring CertificateKeyTarget() { return PathAppend(InstallRoot(), L"nginx/conf/cert.key"); }

// The lambda captures the flag and both paths by value, so the step stays valid after Steps
// returns.
ApplyStep CopyCertificates(bool replace, std::wstring certificate, std::wstring key) {
  return [=](ApplyContext& c) {
    if (!replace) return kGoOn;
    // Both copies are noted before the dry-run test, so the preview lists them even though it
    // copies nothing.
    c.NoteCopy(certificate, CertificateTarget());
    c.NoteCopy(key, CertificateKeyTarget());
    // A dry run (the preview) copies nothing.
    if (c.dryRun) return kGoOn;
    // The certificate is copied first; when it fails the key is never touched and the apply stops
    // with code 1.
    if (!c.Ops().CopyFileWithBackup(certificate, CertificateTarget())) {
      c.Status((msg::kCertificateCopyFailed + certificate).c_str());
      return StopWith(1);
    }
    // The key's copy is made with private access, unlike the certificate's.
    if (!c.Ops().CopyFileWithBackup(key, CertificateKeyTarget(), FileAccess::kPrivate)) {
      c.Status((msg::kCertificateCopyFailed + key).c_str());
      return StopWith(1);
    }
    return kGoOn;
  };
}

}  // namespace zel

// The dialog values are read once here on the UI thread. The password, range and confirmation
// checks carry no message and codes 4, 2 and 3 instead. advancedChanged is cleared only after
// StopWhenNothingChanged, so an apply that stops early leaves it set.
zel::ApplySteps CConfigControlPage::Steps() const {
  const bool replace = control::certificateReplaced.Get() != 0;
  const EntryTest dialogsChanged = [advanced = control::advancedChanged.Get() != 0, replace](const ApplyContext&) {
    return advanced || replace;
  };
  const TextOf reportServer = ValueOf(control::reportServerAddress);
  const auto backendChanged = [](const ApplyContext& c) {
    return c.Changed(kDatabase) || c.Changed(kCache) || c.Changed(kQueue);
  };
  return {
      Check(PortText(kHttpsPort, Probe::kWhenChanged), msg::kHttpsPortInvalid),
      Check(EndpointForm(kDatabase), msg::kDatabaseFormatError),
      Check(EndpointForm(kCache), msg::kCacheFormatError),
      Check(EndpointForm(kQueue), msg::kQueueFormatError),
      Check(PortText(kManagementPort, Probe::kWhenChanged), msg::kManagementPortInvalid),
      Check(PortText(kCommunicationPort, Probe::kWhenChanged), msg::kCommunicationPortInvalid),
      Check(AllOf({PortText(kDatabase, Probe::kNever), PortText(kCache, Probe::kNever),
                   PortText(kQueue, Probe::kNever)}),
            nullptr, 4),
      Check(PasswordRuleMet(kPassword), nullptr, 2),
      Check(PasswordConfirmed(kPassword, kConfirmation), nullptr, 3),
      SetSuperAdminPassword(kPassword),
      StopWhenNothingChanged(dialogsChanged, EntryGiven(kPassword)),
      Assign(control::advancedChanged, 0),
      Detect(kDatabaseServer, kDatabase),
      Detect(kCacheServer, kCache),
      Detect(kQueueServer, kQueue),
      Detect(kReportServerAddress, reportServer),
      Detect(kReportDatabaseServer, ValueOf(control::reportDatabaseAddress)),
      UnsetLogServerRedis(),
      WriteStore({
          WriteText(keys::kReportServerIp, reportServer),
          WriteEndpointOf(ValueOf(control::reportDatabaseAddress), keys::kReportPostgresIp,
                          keys::kReportPostgresPort),
          WriteText(keys::kFlagWebWithLogReport,
                    [reportServer](const ApplyContext& c) {
                      return std::wstring(reportServer(c) == L"127.0.0.1" ? L"0" : L"1");
                    }),
      }),
      CopyCertificates(replace, control::newCertificateFile.Get(), control::newKeyFile.Get()),
      WriteStore({
          WriteEntry(keys::kHttpsConPort, kHttpsPort),
          WriteEntry(keys::kWebPort, kManagementPort),
          WriteValue(keys::kWebIp, L"127.0.0.1"),
          WriteEntry(keys::kCommunicationPort, kCommunicationPort),
          WriteEndpoint(kCache, keys::kRedisIp, keys::kRedisPort),
          WriteEndpoint(kDatabase, keys::kPostgresIp, keys::kPostgresPort),
          WriteEndpoint(kDatabase, keys::kDataportalPostgresIp, keys::kDataportalPostgresPort),
          WriteEndpoint(kDatabase, keys::kAuditPostgresIp, keys::kAuditPostgresPort),
          WriteEndpoint(kDatabase, keys::kEdrPostgresIp, keys::kEdrPostgresPort),
          WriteEndpoint(kQueue, keys::kBeanstalkIp, keys::kBeanstalkPort),
          WriteText(keys::kAppAllowed, EntryOf(kAppAllowed)),
          WriteValue(keys::kSvrSelfListenAddr, L"127.0.0.1"),
          WriteValue(keys::kPhpReportcookLiteCopy, L"3"),
      }),
      ApplyRoleSettings(ApplyIndex(),
                        [backendChanged](const ApplyContext& c) {
                          // The first argument is 1 when any of the database, cache or queue
                          // entries changed; the fourth is 1 only when the database changed. With
                          // only the queue changed, the arguments are 1, the cache entry, the
                          // database entry, 0 and the stored database value.
                          return RoleSettingsArguments{backendChanged(c) ? 1 : 0, c.Entry(kCache),
                                                       c.Entry(kDatabase), c.Changed(kDatabase) ? 1 : 0,
                                                       c.Stored(kDatabase)};
                        }),
  };
}
