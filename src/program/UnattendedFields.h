#pragma once
// The fields of a role page by the names the unattended mode gives them, and answers put into
// them as if typed. A field's name is its own (PageField::Named), else made from its keys: a
// value's key ("communication_port"), an address's host and port keys ("web_ip:web_port", whose
// value is host:port as the page shows it). A password entry is "password" (a second one, the
// confirmation, "password2"); any other entry without a key is "control" + its id.
//
// UI thread of the headless main window: the page's controls are read and written.
#include <cstddef>
#include <string>
#include <vector>

#include "pages/ConfigPageBase.h"
#include "program/AnswersFile.h"

namespace zel {

struct NamedField {
  std::wstring name;
  const PageField* field;
  IVaneElement* control;  // null when the page file lacks it
  bool secret;            // a password entry: never shown, never taken from the command line
  std::size_t maxLength;  // the most characters its control takes when typed into
};

// In keyboard order. `pageFile` (the page's file) gives each edit's `maxlength`; without it, or
// for a control without one, the engine's default of 1024.
std::vector<NamedField> NameFields(PageBinding& binding, const std::wstring& pageFile = {});
inline std::vector<NamedField> NameFields(CConfigPageBase& page, const std::wstring& pageFile = {}) {
  return NameFields(page.Binding(), pageFile);
}

// The field's entry as the page shows it now ("1"/"0" for a check box).
std::wstring ShownEntry(const NamedField& field);

// Puts every answer into its field (a role page's or a dialog's binding) (the last of a repeated name wins). A secret's value "-" is
// one line of standard input, "@FILE" the first line of a file that group and others cannot
// read; a secret given any other way on the command line is refused. A confirmation entry that
// is not answered takes the password. False with `error` before any field is touched for an
// unknown name, a list value that is not one of its items, a check box value other than 0/1, a
// value longer than its control takes when typed into, or a secret that cannot be read.
bool PutAnswers(PageBinding& binding, const std::vector<Answer>& answers, std::string& error,
                const std::wstring& pageFile = {});
inline bool PutAnswers(CConfigPageBase& page, const std::vector<Answer>& answers, std::string& error,
                       const std::wstring& pageFile = {}) {
  return PutAnswers(page.Binding(), answers, error, pageFile);
}

}  // namespace zel
