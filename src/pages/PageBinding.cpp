/*
 * Keeps a page's fields, controls, rules and events together. Bind records the tables, looks up
 * each field's control once, wraps list fields in a combo box, fills the fields or only applies
 * the rules, and advises each needed control once. Events arrive in OnVaneEvent, which re-applies
 * rules and runs handlers; m_advised doubles as the open flag that Close clears.
 */
#include "pages/PageBinding.h"

#include <algorithm>
#include <utility>

#include "pages/PageText.h"
#include "ui/ElementLookup.h"

namespace zel {

void PageBinding::Bind(IVaneElement* root, PageFields fields, ControlEvents events, EnablingRules rules,
                       FillMode fill) {
  // Withdraws the previous binding's connections first, so a second Bind never leaves handlers of
  // the old tables connected.
  Close();
  m_root = root;
  m_fields.assign(fields.begin(), fields.end());
  m_events = std::move(events);
  m_rules.assign(rules.begin(), rules.end());
  m_controls.clear();
  m_lists.clear();
  m_items.assign(m_fields.size(), {});
  // Only found controls are numbered, so the keyboard order has no gaps: with fields 1 and 3
  // present and 2 missing, they get 1 and 2.
  int tabOrder = 0;
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    const PageField& field = m_fields[i];
    ComPtr<IVaneElement> control = Control(field.controlId);
    std::unique_ptr<CComboBoxVane> list;
    if (control) {
      control->SetTabOrder(++tabOrder);
      if (field.kind == FieldKind::kList) {
        list = std::make_unique<CComboBoxVane>();
        list->Attach(control.Get());
        list->SetHostOption(VANE_OPTION_PICK_LIST, 0);
        if (field.items != nullptr) m_items[i] = field.items();  // asked once: the machine may change
        list->SetItems(m_items[i]);
        list->BuildList();
      }
    }
    m_controls.push_back(std::move(control));
    m_lists.push_back(std::move(list));
  }
  // With kOnlyWhenComplete and a missing control no field is filled, but the rules still run so
  // rule controls match their check boxes as the page file set them.
  const bool complete = std::all_of(m_controls.begin(), m_controls.end(), [](const auto& c) { return c; });
  if (complete || fill == FillMode::kWhatIsThere) {
    Fill();
  } else {
    ApplyRules();
  }
  // A control that is both a rule box and in the event table is advised once; OnVaneEvent serves
  // both from that one connection.
  for (const EnablingRule& rule : m_rules) AdviseOnce(rule.checkBox);
  for (const ControlEvent& event : m_events) AdviseOnce(event.id);
}

void PageBinding::AdviseOnce(WORD id) {
  if (std::find(m_advised.begin(), m_advised.end(), id) != m_advised.end()) return;
  ComPtr<IVaneElement> control = Control(id);
  if (!control) return;
  // The id is recorded only on success, so a failed Advise leaves that control silent rather than
  // marked open.
  if (SUCCEEDED(m_connections.Advise(control.Get(), static_cast<IDispatch*>(this), DIID_Ivane_events))) {
    m_advised.push_back(id);
  }
}

void PageBinding::Close() {
  m_connections.UnadviseAll();
  m_advised.clear();
}

ComPtr<IVaneElement> PageBinding::Control(WORD id) const {
  return FindElement(m_root.Get(), id);
}

CComboBoxVane* PageBinding::ListOf(WORD id) const {
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i].controlId == id) return m_lists[i].get();
  }
  return nullptr;
}

std::vector<ComPtr<IVaneElement>> PageBinding::InteractiveControls() const {
  std::vector<ComPtr<IVaneElement>> controls;
  std::vector<WORD> ids;
  for (const PageField& field : m_fields) ids.push_back(field.controlId);
  for (const ControlEvent& event : m_events) ids.push_back(event.id);
  std::vector<WORD> seen;
  for (WORD id : ids) {
    // Keeps the first occurrence, so a field's control that also has events appears once, in its
    // field position.
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    if (ComPtr<IVaneElement> control = Control(id)) controls.push_back(std::move(control));
  }
  return controls;
}

std::wstring PageBinding::Text(WORD id) const {
  std::wstring text;
  ComPtr<IVaneElement> control = Control(id);
  if (control) control->GetText(&text);
  return TrimWhiteSpace(text);
}

bool PageBinding::Checked(WORD id) const {
  short checked = 0;
  ComPtr<IVaneElement> control = Control(id);
  return control && SUCCEEDED(control->GetChecked(&checked)) && checked != 0;
}

void PageBinding::SetText(WORD id, const std::wstring& text) {
  if (CComboBoxVane* list = ListOf(id)) {
    list->SelectByText(text);
    return;
  }
  if (ComPtr<IVaneElement> control = Control(id)) control->SetText(text.c_str());
}

void PageBinding::Fill() {
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    const PageField& field = m_fields[i];
    IVaneElement* control = m_controls[i].Get();
    // Fields without a key (Unstored) and missing controls keep whatever the page file shows.
    if (control == nullptr || field.key == nullptr) continue;
    const std::wstring text = ShownFieldText(field);
    switch (field.kind) {
      // ShownFieldText gives a check box "1" or "0", so only "0" unchecks it.
      case FieldKind::kCheckBox: control->SetChecked(text != L"0" ? 1 : 0); break;
      case FieldKind::kList: {
        if (m_lists[i]) m_lists[i]->SelectByText(InitialListText(field, m_items[i], text));
        break;
      }
      default: control->SetText(text.c_str()); break;
    }
  }
  ApplyRules();
}

void PageBinding::SetEnabled(WORD id, bool enabled) {
  if (CComboBoxVane* list = ListOf(id)) {
    list->Enable(enabled);
    return;
  }
  ComPtr<IVaneElement> control = Control(id);
  if (!control) return;
  // Disabling adds the disabled style and enabling takes it away; Refresh redraws the change.
  control->ModifyStyle(enabled ? 0 : VANE_STYLE_DISABLED, enabled ? VANE_STYLE_DISABLED : 0);
  control->Refresh();
}

void PageBinding::ApplyRules() {
  for (const EnablingRule& rule : m_rules) {
    ComPtr<IVaneElement> box = Control(rule.checkBox);
    short checked = 0;
    // A rule whose check box is missing or cannot report its state leaves its controls as they
    // are.
    if (!box || FAILED(box->GetChecked(&checked))) continue;
    for (WORD id : rule.controls) SetEnabled(id, checked != 0);
  }
}

UINT PageBinding::OnVaneEvent(UINT message, UINT wParam, UINT, IDispatch*) {
  if (message != WM_COMMAND || HIWORD(wParam) != 0) return 0;
  const WORD id = LOWORD(wParam);
  if (std::find(m_advised.begin(), m_advised.end(), id) == m_advised.end()) return 0;  // closed
  for (const EnablingRule& rule : m_rules) {
    // Rules go first, so a handler on the same check box sees its controls already enabled or
    // disabled.
    if (rule.checkBox == id) ApplyRules();
  }
  // A handler may close the binding (a dialog's Save): run copies, and stop once closed.
  const ControlEvents events = m_events;
  UINT handled = 0;
  for (const ControlEvent& event : events) {
    if (event.id != id || !event.handler) continue;
    // Checked before each handler: once one handler closes the binding, later rows for the same id
    // are skipped; otherwise every matching row runs, in table order.
    if (std::find(m_advised.begin(), m_advised.end(), id) == m_advised.end()) break;
    event.handler();
    handled = 1;
  }
  return handled;
}

}  // namespace zel
