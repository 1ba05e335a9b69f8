/*
 * Lets the unattended mode answer a role's dialogs as if typed. DialogsOf describes each dialog of
 * the role; Take routes every dotted answer to its dialog by prefix; Open shows the answered
 * dialogs on the main window, records their entries as shown, then types the answers in; Save
 * either presses the dialog's button and pumps messages or, for a dry run, calls its hand-over
 * function. The store keys a dialog writes are read before and after Save to note the changes.
 * Calls go Take, Open, then Fields or Save; the destructor closes every dialog still open.
 */
#include "program/UnattendedDialogs.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/InstallPaths.h"
#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "config/RoleTable.h"
#include "pages/AdvSettingPage.h"
#include "pages/AppAdvSettingPage.h"
#include "pages/AppPageShared.h"
#include "pages/ControlPageShared.h"
#include "pages/PageMessages.h"
#include "pages/ReplaceSSLCertPage.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/window/WinMessages.h"
#include "ui/MainWindowServices.h"

namespace zel {

// What the unattended mode knows of one dialog: how to reach it and what its Save hands over.
struct UnattendedDialog {
  // The part before the first dot of an answer name; Take matches it exactly and Fields puts it
  // back in front of each field name.
  const wchar_t* prefix;
  CPageDialog& (*instance)();
  // The member giving the dialog's page file, whose maxlength attributes bound the typed answers.
  const std::wstring& (CInstallPaths::*pageFile)() const;
  WORD press;    // Save or OK
  // With 0 a refused Save gets the generic "did not save" text.
  WORD message;  // where it says why a save did not happen (0: it never refuses)
  // --check and --preview: what Save checks and hands to the page, without writing anything.
  bool (*dryHandOver)(PageBinding& dialog, bool changed, std::wstring& refusal);
  // Before the press: what the file chooser would have set.
  void (*beforePress)(PageBinding& dialog);
  // Only the answers Take routed here, with the prefix removed; when empty, Save skips the dialog
  // and Open skips it unless asked for all.
  std::vector<Answer> answers;
  // Filled by Open in OwnFields order; Save compares by index, so the field list must be the same
  // when Save runs.
  std::vector<std::wstring> shownBefore;  // the entries as opened, to tell a change
};

namespace {

// Drains the queue without waiting, so the handler of a pressed button, and any close it causes,
// has run before IsOpen is asked.
void Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// False for an empty path, a missing one or a directory.
bool NamesFile(const std::wstring& path) { return !path.empty() && PathFileExists(path) && !IsDirectory(path); }

// The dry counterpart of the advanced Save: nothing is written, the report addresses are only
// handed to the page through the control values.
bool AdvancedHandOver(PageBinding& b, bool changed, std::wstring& refusal) {
  const std::wstring keyFile = b.Text(CAdvSettingPage::kKeyFile);
  // Save copies a key file that is not its own copy already; one that cannot be read is refused.
  if (!keyFile.empty() && keyFile != SshKeyCopyPath(keyFile) && !NamesFile(keyFile)) {
    refusal = msg::kSshKeyCopyFailed + keyFile;
    return false;
  }
  control::reportServerAddress.Set(b.Text(CAdvSettingPage::kReportServer));
  control::reportDatabaseAddress.Set(b.Text(CAdvSettingPage::kReportDatabase));
  // The page learns of a change only when some entry differs from what the dialog showed on
  // opening.
  if (changed) control::advancedChanged.Set(1);
  return true;
}

bool AppAdvancedHandOver(PageBinding& b, bool changed, std::wstring&) {
  // The address is handed over only while its check box is ticked.
  if (b.Checked(CAppAdvSettingPage::kAllowed)) app::reportServerAddress.Set(b.Text(CAppAdvSettingPage::kAddress));
  if (changed) app::SetAdvancedChanged();
  return true;
}

// Serves as beforePress for a real OK and inside the dry hand-over, so both see the same two
// files.
void CertificateChosen(PageBinding& b) {
  control::newCertificateFile.Set(b.Text(CReplaceSSLCertPage::kCertificate));
  control::newKeyFile.Set(b.Text(CReplaceSSLCertPage::kKey));
}

// Unlike the other dialogs, it marks the certificate replaced whether or not an entry changed.
bool CertificateHandOver(PageBinding& b, bool, std::wstring&) {
  CertificateChosen(b);
  control::certificateReplaced.Set(1);
  return true;
}

// Turns SingleInstance into a plain function, as the instance field of UnattendedDialog needs.
template <class Dialog>
CPageDialog& Instance() {
  return SingleInstance<Dialog>();
}

// A role other than the two listed gets no dialogs, so Take refuses every dotted answer for it.
// The trailing braces are the empty answer and shownBefore lists.
std::vector<std::unique_ptr<UnattendedDialog>> DialogsOf(int role) {
  std::vector<std::unique_ptr<UnattendedDialog>> dialogs;
  const auto add = [&dialogs](UnattendedDialog d) { dialogs.push_back(std::make_unique<UnattendedDialog>(std::move(d))); };
  if (role == kManagementRole) {
    add({L"advanced", &Instance<CAdvSettingPage>, &CInstallPaths::ControlPagePath, CAdvSettingPage::kSave,
         CAdvSettingPage::kMessage, &AdvancedHandOver, nullptr, {}, {}});
    add({L"certificate", &Instance<CReplaceSSLCertPage>, &CInstallPaths::ReplaceCertPagePath, CReplaceSSLCertPage::kOk,
         0, &CertificateHandOver, &CertificateChosen, {}, {}});
  } else if (role == kApplicationRole) {
    add({L"appadvanced", &Instance<CAppAdvSettingPage>, &CInstallPaths::AppAdvPagePath, CAppAdvSettingPage::kSave,
         CAppAdvSettingPage::kProblem, &AppAdvancedHandOver, nullptr, {}, {}});
  }
  return dialogs;
}

// Empty for a dialog that is not open, so Fields and Save see only what Open opened.
std::vector<NamedField> OwnFields(const UnattendedDialog& d) {
  CPageDialog& dialog = d.instance();
  if (!dialog.IsOpen()) return {};
  return NameFields(dialog.Binding(), (CInstallPaths::Instance().*d.pageFile)());
}

// The certificate's OK takes the files only when both are regular files; unattended, anything
// else is a bad answer rather than a replacement silently dropped.
bool CertificateFilesGiven(const UnattendedDialog& d, std::string& error) {
  // Only an answered certificate dialog is checked; both entries are read after typing, so one
  // left unanswered must already hold a file.
  if (d.press != CReplaceSSLCertPage::kOk || d.answers.empty()) return true;
  PageBinding& b = d.instance().Binding();
  for (const auto& [name, id] : {std::pair{"certificate.cert_file", CReplaceSSLCertPage::kCertificate},
                                 std::pair{"certificate.key_file", CReplaceSSLCertPage::kKey}}) {
    if (!NamesFile(b.Text(id))) {
      error = std::string(name) + ": give a regular file (both the certificate and its key are needed)";
      return false;
    }
  }
  return true;
}

}  // namespace

UnattendedDialogs::UnattendedDialogs(int role) : m_dialogs(DialogsOf(role)) {}

UnattendedDialogs::~UnattendedDialogs() { CloseAll(); }

// Splits at the first dot: "advanced.ssh_user" gives "ssh_user" to the dialog "advanced"; names
// without a dot stay for the page.
bool UnattendedDialogs::Take(std::vector<Answer>& answers, std::string& error) {
  for (Answer& answer : answers) {
    const std::size_t dot = answer.name.find(L'.');
    if (dot == std::wstring::npos) continue;
    const std::wstring prefix = answer.name.substr(0, dot);
    const auto dialog = std::find_if(m_dialogs.begin(), m_dialogs.end(), [&](const auto& d) { return prefix == d->prefix; });
    if (dialog == m_dialogs.end()) {
      std::string known;
      for (const auto& d : m_dialogs) known += (known.empty() ? "" : ", ") + WideToUtf8(d->prefix);
      error = answer.origin + ": the page has no field " + WideToUtf8(answer.name) + " (it has no dialog " +
              WideToUtf8(prefix) + "; its dialogs: " + (known.empty() ? "none" : known) + ")";
      return false;
    }
    (*dialog)->answers.push_back({answer.name.substr(dot + 1), answer.value, answer.origin});
  }
  // Reached only once every dotted name found its dialog; after an error `answers` still holds
  // them all.
  std::erase_if(answers, [](const Answer& a) { return a.name.find(L'.') != std::wstring::npos; });
  return true;
}

// `opened` turns false only when showing a dialog fails; a bad answer leaves it true, which
// RunOnPage reports as bad arguments.
bool UnattendedDialogs::Open(bool all, std::string& error, bool& opened) {
  opened = true;
  for (const auto& d : m_dialogs) {
    if (!all && d->answers.empty()) continue;
    CPageDialog& dialog = d->instance();
    if (!dialog.ShowModeless(MainWindowHandle()) || !dialog.IsOpen()) {
      opened = false;
      error = "the dialog " + WideToUtf8(d->prefix) + " cannot be opened: " + WideToUtf8(dialog.BuildError());
      return false;
    }
    // Taken before the answers are typed, so Save can tell an entry the answers changed.
    for (const NamedField& f : OwnFields(*d)) d->shownBefore.push_back(ShownEntry(f));
    if (!PutAnswers(dialog.Binding(), d->answers, error, (CInstallPaths::Instance().*d->pageFile)())) {
      error = "dialog " + WideToUtf8(d->prefix) + ": " + error;
      return false;
    }
    if (!CertificateFilesGiven(*d, error)) return false;
  }
  return true;
}

std::vector<NamedField> UnattendedDialogs::Fields() const {
  std::vector<NamedField> fields;
  for (const auto& d : m_dialogs) {
    for (NamedField f : OwnFields(*d)) {
      f.name = std::wstring(d->prefix) + L"." + f.name;
      fields.push_back(std::move(f));
    }
  }
  return fields;
}

// Skips dialogs with no answers; a dialog that refuses stops the loop, leaving later dialogs
// unsaved.
bool UnattendedDialogs::Save(bool dryRun, std::vector<ApplyContext::StoreChange>& changes, std::wstring& refusal) {
  for (const auto& d : m_dialogs) {
    if (d->answers.empty()) continue;
    CPageDialog& dialog = d->instance();
    const std::vector<NamedField> fields = OwnFields(*d);
    bool changed = false;
    // The keys its Save writes itself (the report database address of two keys goes to the
    // page's apply too).
    std::vector<std::pair<const wchar_t*, std::wstring>> written;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const PageField& field = *fields[i].field;
      const std::wstring entry = ShownEntry(fields[i]);
      // Indexes beyond shownBefore never count as a change.
      changed = changed || (i < d->shownBefore.size() && entry != d->shownBefore[i]);
      // The report server address goes to the page's apply, which writes it when it gets there.
      if (field.key != nullptr && field.portKey == nullptr && std::wstring_view(field.key) != keys::kReportServerIp) {
        written.emplace_back(field.key, entry);
      }
    }
    // Read before the press, because the press itself writes these keys.
    std::vector<std::wstring> before;
    for (const auto& [key, entry] : written) before.push_back(ReadConfigString(key, L""));
    if (dryRun) {
      if (!d->dryHandOver(dialog.Binding(), changed, refusal)) return false;
    } else {
      if (d->beforePress != nullptr) d->beforePress(dialog.Binding());
      // The button id sent as WM_COMMAND, as a click sends it; a dialog still open after the pump
      // refused to save.
      dialog.Binding().OnVaneEvent(WM_COMMAND, MAKEWPARAM(d->press, 0), 0, nullptr);
      Pump();
      if (dialog.IsOpen()) {
        refusal = d->message != 0 ? dialog.Binding().Text(d->message) : L"";
        if (refusal.empty()) refusal = L"the dialog " + std::wstring(d->prefix) + L" did not save";
        return false;
      }
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
      const std::wstring now = dryRun ? written[i].second : ReadConfigString(written[i].first, L"");
      if (now != before[i]) changes.push_back({written[i].first, before[i], now});
    }
  }
  return true;
}

// Ends every open dialog with 2, including the unanswered ones Open showed for --fields, then
// pumps so the closes finish.
void UnattendedDialogs::CloseAll() {
  for (const auto& d : m_dialogs) {
    CPageDialog& dialog = d->instance();
    if (dialog.IsOpen()) dialog.EndWith(2);
  }
  Pump();
}

}  // namespace zel
