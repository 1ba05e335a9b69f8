/*
 * One clickable row of a drop-down list. Create makes the engine element and connects this object
 * as its event sink. The engine then calls OnVaneValue, which passes a completed click on that
 * element, with the row's current text, to the callback. Disconnect and the destructor both
 * withdraw the connection.
 */
#include "ui/RichListItem.h"

namespace {
constexpr wchar_t kRowClass[] = L"static_9_reslut_gray";
}  // namespace

CRichListItem::~CRichListItem() { m_connections.UnadviseAll(); }

bool CRichListItem::Create(IVaneRoot* root) {
  if (root == nullptr) return false;
  zel::ComPtr<IVaneElement> element;
  if (FAILED(root->CreateElement(kRowClass, element.Put())) || !element) return false;
  // The element is kept only once the connection succeeds. If Create fails, m_element keeps
  // whatever it held before.
  if (FAILED(m_connections.Advise(element.Get(), static_cast<IDispatch*>(this), DIID_Ivane_events))) return false;
  m_element = std::move(element);
  return true;
}

void CRichListItem::Disconnect() {
  m_connections.UnadviseAll();
  m_callback = nullptr;
}

void CRichListItem::SetText(const std::wstring& text) {
  m_text = text;
  if (m_element) m_element->SetText(m_text.c_str());
}

UINT CRichListItem::OnVaneValue(UINT value, UINT, IDispatch* sender) {
  // The sender is compared with the row's own element, so a click reported for another element
  // never reaches the callback.
  if ((value & VANE_VALUE_CLICKED) != 0 && zel::IsSameElement(sender, m_element.Get()) && m_callback != nullptr) {
    // A copy: the callback may rebuild the list, and this row with it.
    const std::wstring text = m_text;
    m_callback->OnListItemClicked(text);
  }
  return 0;
}
