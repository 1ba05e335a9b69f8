#include "pages/AppAdvSettingPage.h"

#include "app/InstallPaths.h"
#include "app/StringTable.h"
#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "pages/AppPageShared.h"
#include "pages/PageText.h"

namespace {

using namespace zel;

// In keyboard order: the address first, as the administrator reaches for it.
constexpr PageField kFields[] = {
    Value(CAppAdvSettingPage::kAddress, keys::kReportServerIp, L"127.0.0.1"),
    CheckBox(CAppAdvSettingPage::kAllowed, keys::kReportSrvAllowed, L"0"),
};
const EnablingRule kRules[] = {EnabledBy(CAppAdvSettingPage::kAllowed, {CAppAdvSettingPage::kAddress})};
constexpr EventEntry<CAppAdvSettingPage> kEvents[] = {{CAppAdvSettingPage::kSave, &CAppAdvSettingPage::OnSave}};

}  // namespace

std::wstring CAppAdvSettingPage::PageFile() const { return CInstallPaths::Instance().AppAdvPagePath(); }

zel::PageDeclaration CAppAdvSettingPage::Declaration() { return {kFields, BindEvents(this, kEvents), kRules}; }

void CAppAdvSettingPage::OnBound() {
  // What the dialog shows is what the next apply uses until a save says otherwise.
  app::reportServerAddress.Set(Binding().Text(kAddress));
}

void CAppAdvSettingPage::OnSave() {
  const int storedAllowed = ReadConfigInt(keys::kReportSrvAllowed, 0);
  const std::wstring storedAddress = ReadConfigString(keys::kReportServerIp, L"127.0.0.1");
  const std::wstring entry = Binding().Text(kAddress);
  const int allowed = Binding().Checked(kAllowed) ? 1 : 0;
  const bool changed = storedAllowed != allowed || !EqualsNoCase(entry, storedAddress);

  if (!WriteConfigInt(keys::kReportSrvAllowed, allowed)) {
    Binding().SetText(kProblem, msg::kStoreWriteFailed);
    return;  // nothing was saved: the dialog stays, and so do the shared values
  }
  if (changed) app::SetAdvancedChanged();
  if (allowed != 0) app::reportServerAddress.Set(entry);
  EndWith(1);
}
