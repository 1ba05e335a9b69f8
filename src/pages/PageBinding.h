#pragma once
// The binding between a page file's element tree and the code of a role page or dialog: the
// controls of its fields found among all descendants of its root (page files never use an id
// twice, the parser refuses it, so a lookup is never ambiguous), numbered for the keyboard in
// field order, filled from the store (list fields get their rich combo box), its enabling rules
// applied, and its event table advised. Close() (or the binding's end) withdraws every
// connection; no handler runs after it.
//
// A page or dialog states all of this as tables:
//
//   // LogCachePage.cpp
//   constexpr PageField kFields[] = {..., CheckBox(1404, keys::kTimeLimit, L"0"),
//                                    List(1405, keys::kBegin, L"0", &HoursOfDay), ...};
//   const EnablingRule kRules[] = {EnabledBy(1404, {1405, 1406, 1411, 1412, 1413}),
//                                  EnabledBy(1407, {1408, 1421, 1422})};
//   constexpr EventEntry<CMyDialog> kEvents[] = {{1115, &CMyDialog::OnBrowse},
//                                                {1117, &CMyDialog::OnSave}};
//   binding.Bind(root, kFields, BindEvents(this, kEvents), kRules);
//
// Handlers run on the UI thread, once per press (WM_COMMAND with notification code 0 from that
// control); a rule's check box re-applies its rule before any handler of the same control runs.
// Changes made by code (SetChecked, SetText, a list's SelectByText) raise no events, so filling
// never runs a handler: after changing a rule's check box in code, call ApplyRules().
#include <initializer_list>
#include <memory>
#include <span>
#include <functional>
#include <string>
#include <vector>

#include "pages/PageFields.h"
#include "ui/Adviser.h"
#include "ui/ComboBoxVane.h"
#include "ui/VaneEventSink.h"

namespace zel {

// One row of an event table: what runs when the control is pressed.
struct ControlEvent {
  WORD id = 0;
  std::function<void()> handler;
};
using ControlEvents = std::vector<ControlEvent>;

// The message-map style of an event table: member functions of the page or dialog.
template <class T>
struct EventEntry {
  WORD id;
  void (T::*handler)();
};
template <class T>
ControlEvents BindEvents(T* owner, std::span<const EventEntry<T>> map) {
  ControlEvents events;
  for (const EventEntry<T>& entry : map) {
    events.push_back({entry.id, [owner, handler = entry.handler] { (owner->*handler)(); }});
  }
  return events;
}
template <class T, std::size_t N>
ControlEvents BindEvents(T* owner, const EventEntry<T> (&map)[N]) {
  return BindEvents(owner, std::span<const EventEntry<T>>(map));
}

// The controls enabled exactly while a check box is checked (labels, edits, lists).
struct EnablingRule {
  WORD checkBox = 0;
  std::vector<WORD> controls;
};
inline EnablingRule EnabledBy(WORD checkBox, std::initializer_list<WORD> controls) { return {checkBox, controls}; }
using EnablingRules = std::span<const EnablingRule>;

// Whether a page file that lacks one of the fields' controls is filled at all. Filling what is
// there suits a page whose fields stand alone; a page whose fields only make sense together
// shows none of them rather than a part that looks complete.
enum class FillMode { kWhatIsThere, kOnlyWhenComplete };

// Everything a page or dialog states besides its steps.
struct PageDeclaration {
  PageFields fields;     // in keyboard order
  ControlEvents events;  // its control event table (BindEvents)
  EnablingRules rules;   // its enabling rules
  FillMode fill = FillMode::kWhatIsThere;
};

class PageBinding final : public VaneEventSink {
 public:
  PageBinding() = default;
  ~PageBinding() override { Close(); }

  // Binds the tree under `root` (UI thread). Missing controls are left out: their entries cannot
  // be read (an apply then fails), their events never come; with kOnlyWhenComplete one missing
  // control leaves every field unfilled. `fields` is copied.
  void Bind(IVaneElement* root, PageFields fields, ControlEvents events = {}, EnablingRules rules = {},
            FillMode fill = FillMode::kWhatIsThere);
  // Withdraws every connection; the controls stay as they are. Safe inside a handler.
  void Close();

  // Any element under the root by id, the fields' controls included; null when absent.
  ComPtr<IVaneElement> Control(WORD id) const;
  // The list field's combo box; null for another id.
  CComboBoxVane* ListOf(WORD id) const;
  const std::vector<PageField>& Fields() const { return m_fields; }
  // One per field, in field order; null where the page file lacks the control.
  const std::vector<ComPtr<IVaneElement>>& Controls() const { return m_controls; }
  // What the administrator can act on: the fields' controls, then the controls of the event
  // table (a page's buttons), each once; the ones the page file lacks are left out.
  std::vector<ComPtr<IVaneElement>> InteractiveControls() const;

  // A control's text as shown (surrounding white space removed), and its check state; "" and
  // false for a control the page lacks. SetText shows a text (a list: SelectByText).
  std::wstring Text(WORD id) const;
  bool Checked(WORD id) const;
  void SetText(WORD id, const std::wstring& text);

  // Fills every field from the store again (shown shape) and applies the rules.
  void Fill();
  // Sets each rule's controls enabled or disabled from its check box now.
  void ApplyRules();
  // Enables or disables one control (a list through its combo box).
  void SetEnabled(WORD id, bool enabled);

  UINT OnVaneEvent(UINT message, UINT wParam, UINT lParam, IDispatch* sender) override;

 private:
  void AdviseOnce(WORD id);

  ComPtr<IVaneElement> m_root;
  std::vector<PageField> m_fields;
  std::vector<ComPtr<IVaneElement>> m_controls;
  std::vector<std::unique_ptr<CComboBoxVane>> m_lists;  // one per field; null but for lists
  std::vector<std::vector<std::wstring>> m_items;       // one per field: a list's items
  ControlEvents m_events;
  std::vector<EnablingRule> m_rules;
  std::vector<WORD> m_advised;
  CAtlAdviser m_connections;
};

}  // namespace zel
