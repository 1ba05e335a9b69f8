#pragma once
// What an apply worker knows while it runs a page's steps: the administrator's entries (trimmed),
// the stored texts in the same shape, the stored role and the role chosen in the main window.
// A step either lets the apply go on or ends it with a result code.
#include <functional>
#include <string>
#include <vector>

#include "pages/PageFields.h"

class CDeployOperations;

namespace zel {

class ApplyContext {
 public:
  ApplyContext(std::vector<PageField> fields, std::vector<std::wstring> entries, std::vector<std::wstring> stored,
               int storedServerType, int selectedRole);

  // The entry and the stored text of a field by control id; empty for an id the page lacks.
  const std::wstring& Entry(WORD id) const;
  const std::wstring& Stored(WORD id) const;
  // The entry differs from the stored text (without regard to case; as numbers for a number
  // field, as checked or not for a check box).
  bool Changed(WORD id) const;
  // A check box's entry is "1".
  bool Checked(WORD id) const;
  // The entry's leading decimal digits (0 without any), as a number field counts it.
  int Number(WORD id) const;
  // Some field with a store key changed.
  bool AnyFieldChanged() const;
  int StoredServerType() const { return m_storedServerType; }
  int SelectedRole() const { return m_selectedRole; }
  CDeployOperations& Ops() const;

  // The detail sent with a success (the password step's result on the management page).
  int successDetail = 0;

  // The field a test refused last (0: none). Tests made for a field (EndpointForm(id), ...)
  // note it when they fail; Check clears it before its test.
  WORD RefusedField() const { return m_refused; }
  void NoteRefused(WORD id) const { m_refused = id; }
  // The entry the administrator must correct, set by the Check or Detect that ended the apply
  // (0: none): the frame takes the focus there once the failure was shown.
  WORD fieldToCorrect = 0;

 private:
  int IndexOf(WORD id) const;

  std::vector<PageField> m_fields;
  std::vector<std::wstring> m_entries;
  std::vector<std::wstring> m_stored;
  int m_storedServerType;
  int m_selectedRole;
  mutable WORD m_refused = 0;  // tests see the context as const; one worker thread only
};

// A step's answer: go on, or end the apply with `code` (the notification's first parameter).
// Ending with 0 is a success reached early: the frame ends it as it ends the last step.
struct StepResult {
  bool stop = false;
  int code = 0;
};
inline constexpr StepResult kGoOn{};
constexpr StepResult StopWith(int code) { return {true, code}; }

using ApplyStep = std::function<StepResult(ApplyContext&)>;
using ApplySteps = std::vector<ApplyStep>;

}  // namespace zel
