/*
 * Runs the certificate replacement dialog. Opening it clears the replaced flag and both fields.
 * Each browse button stores the chosen path in the shared values and shows it. OK raises the flag
 * only when both stored paths name existing regular files. OK ends the dialog with 1 whatever the
 * check gives, and cancel ends it with 2.
 */
#include "pages/ReplaceSSLCertPage.h"

#include <optional>

#include "app/InstallPaths.h"
#include "pages/BrowseForFile.h"
#include "pages/ControlPageShared.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

namespace {

using namespace zel;
using Dialog = CReplaceSSLCertPage;

// In keyboard order. Never filled: the dialog does not show earlier choices.
constexpr PageField kFields[] = {Unstored(Dialog::kCertificate).Named(L"cert_file"),
                                 Unstored(Dialog::kKey).Named(L"key_file")};

// Routes each button id to its handler.
constexpr EventEntry<Dialog> kEvents[] = {
    {Dialog::kBrowseCertificate, &Dialog::OnBrowseCertificate},
    {Dialog::kBrowseKey, &Dialog::OnBrowseKey},
    {Dialog::kOk, &Dialog::OnOK},
    {Dialog::kCancel, &Dialog::OnCancel},
};

// A regular file, not a directory.
bool NamesFile(const std::wstring& path) { return !path.empty() && PathFileExists(path) && !IsDirectory(path); }

}  // namespace

std::wstring CReplaceSSLCertPage::PageFile() const { return CInstallPaths::Instance().ReplaceCertPagePath(); }

zel::PageDeclaration CReplaceSSLCertPage::Declaration() { return {kFields, BindEvents(this, kEvents), {}}; }

void CReplaceSSLCertPage::OnBound() {
  control::certificateReplaced.Set(0);
  Binding().SetText(kCertificate, L"");
  Binding().SetText(kKey, L"");
}

void CReplaceSSLCertPage::OnBrowseCertificate() {
  // A dismissed file chooser leaves both the shared value and the field unchanged.
  if (const std::optional<std::wstring> chosen = BrowseForFile()) {
    control::newCertificateFile.Set(*chosen);
    Binding().SetText(kCertificate, *chosen);
  }
}

void CReplaceSSLCertPage::OnBrowseKey() {
  if (const std::optional<std::wstring> chosen = BrowseForFile()) {
    control::newKeyFile.Set(*chosen);
    Binding().SetText(kKey, *chosen);
  }
}

void CReplaceSSLCertPage::OnOK() {
  // The check uses the paths that the browse handlers stored, not the text shown in the fields.
  if (NamesFile(control::newCertificateFile.Get()) && NamesFile(control::newKeyFile.Get())) {
    control::certificateReplaced.Set(1);
  }
  EndWith(1);
}

void CReplaceSSLCertPage::OnCancel() { EndWith(2); }
