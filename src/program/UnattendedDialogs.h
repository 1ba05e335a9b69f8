#pragma once
// The dialogs of a role page in the unattended mode: their fields are named "dialog.field"
// ("advanced.ssh_user", "certificate.cert_file", "appadvanced.report_server_ip"), listed by
// --fields, and answered as an administrator answers them: the dialog opened on the headless
// display, its entries typed, its Save (OK) pressed, before the page's apply runs.
//
// UI thread of the headless main window, after the role's page was made (the dialogs are owned
// by the main window). The dialogs stay open while the object lives: the fields point into them.
#include <memory>
#include <string>
#include <vector>

#include "pages/ApplyContext.h"
#include "program/AnswersFile.h"
#include "program/UnattendedFields.h"

namespace zel {

struct UnattendedDialog;

class UnattendedDialogs {
 public:
  explicit UnattendedDialogs(int role);
  ~UnattendedDialogs();
  UnattendedDialogs(const UnattendedDialogs&) = delete;
  UnattendedDialogs& operator=(const UnattendedDialogs&) = delete;

  // Moves the answers with a dotted name out of `answers`. False with `error` for a dialog the
  // role does not have.
  bool Take(std::vector<Answer>& answers, std::string& error);
  // Opens the answered dialogs (`all`: every dialog of the role, for --fields) and types the
  // answers in. False with `error` for a bad answer (as PutAnswers) or a certificate path that is
  // not a regular file; with `opened` false when a dialog could not be opened.
  bool Open(bool all, std::string& error, bool& opened);
  // The open dialogs' fields, named "dialog.field", in dialog and keyboard order.
  std::vector<NamedField> Fields() const;
  // Presses Save (OK) on every answered dialog. `dryRun` (--check, --preview): nothing is saved;
  // the values are checked as Save checks them and handed to the page as Save hands them over.
  // The keys Save writes (or would write) at once are noted in `changes`. False with the text
  // the dialog shows when one refuses (it stays open).
  bool Save(bool dryRun, std::vector<ApplyContext::StoreChange>& changes, std::wstring& refusal);

 private:
  void CloseAll();

  std::vector<std::unique_ptr<UnattendedDialog>> m_dialogs;  // the role's
};

}  // namespace zel
