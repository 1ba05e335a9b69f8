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

  // A dry run (a preview): the steps run their checks, the store is not written, no shared value
  // changes, and the tools are answered by a dry ToolCallRecorder the caller holds.
  bool dryRun = false;
  // Where status texts go; empty: the main window's status line.
  std::function<void(const std::wstring&)> statusSink;
  // When set, each store write that changes a key is noted (written or, in a dry run, not).
  struct StoreChange {
    std::wstring key;
    std::wstring oldValue;
    std::wstring newValue;
  };
  std::vector<StoreChange>* storeChanges = nullptr;
  // When set, each file a step copies (or, in a dry run, would copy) is noted, in order.
  struct FileCopy {
    std::wstring source;
    std::wstring target;  // the previous file stays beside it as target + ".entbak"
  };
  std::vector<FileCopy>* fileCopies = nullptr;
  void NoteCopy(const std::wstring& source, const std::wstring& target) const {
    if (fileCopies != nullptr) fileCopies->push_back({source, target});
  }

  // A status text for the administrator (nothing for null).
  void Status(const wchar_t* text) const;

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
