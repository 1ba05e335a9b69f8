/*
 * Drives a combo box element's drop-down. Attach obtains the box's drop window and an engine root,
 * SetItems stores the texts, and BuildList makes a fresh list element with one CRichListItem row
 * per text. Each row reports its click through OnListItemClicked. A click sets the box text,
 * closes the drop-down and calls the owner's callback. Because that callback may call BuildList
 * again, m_reportingClick makes DestroyRows park the old rows instead of freeing the row whose
 * click is still being reported.
 */
#include "ui/ComboBoxVane.h"

#include "ui/VaneLibraries.h"

namespace {

constexpr wchar_t kListClass[] = L"rich_list_combox";
constexpr wchar_t kDropWindowClass[] = L"combox_drop_wnd";
constexpr int kMaxListHeight = 150;
constexpr int kCappedListHeight = 155;
constexpr int kListInset = 4;      // the list stays this far from the drop window's right edge
constexpr int kListMargin = 2;

}  // namespace

int CComboBoxVane::ListHeight(std::size_t count) {
  // Capped before multiplying, so that no item count overflows.
  if (count > kCappedListHeight / kRowHeight) return kCappedListHeight;
  const int height = kRowHeight * static_cast<int>(count) + 5;
  return height > kMaxListHeight ? kCappedListHeight : height;
}

RECT CComboBoxVane::RowRect(const RECT& client, int index) {
  const LONG top = client.top + kRowHeight * index;
  // Rows stack from the client top, so index 2 spans top + 50 to top + 75 and stops kListInset
  // short of the right edge.
  return {client.left, top, client.right - kListInset, top + kRowHeight};
}

CComboBoxVane::~CComboBoxVane() { DestroyRows(); }

void CComboBoxVane::DestroyRows() {
  // While a click is being reported, rows are disconnected and kept rather than destroyed. They
  // are freed at a later rebuild outside a click, or with the object.
  if (m_reportingClick > 0) {
    for (auto& row : m_rows) {
      row->Disconnect();
      m_retiredRows.push_back(std::move(row));
    }
    m_rows.clear();
    return;
  }
  // Each row withdraws its connection as it goes.
  m_rows.clear();
  m_retiredRows.clear();
}

void CComboBoxVane::Attach(IVaneElement* host) {
  m_host = host;
  if (!m_host) return;
  zel::ComPtr<IVaneComboBox> combo;
  if (FAILED(m_host.As(IID_IVaneComboBox, &combo)) || !combo) return;
  if (FAILED(combo->GetDropWindow(&m_dropWindowHandle))) return;
  if (FAILED(zel::CreateVaneRoot(&m_root))) return;
  zel::ComPtr<IVaneDropWindow> dropWindow;
  if (FAILED(m_root->CreateWindowObject(kDropWindowClass, IID_IVaneDropWindow, dropWindow.PutVoid())) ||
      !dropWindow) {
    return;
  }
  if (SUCCEEDED(dropWindow->Attach(m_dropWindowHandle))) m_dropWindow = std::move(dropWindow);
}

void CComboBoxVane::SetHostOption(int option, int value) {
  if (m_host) m_host->SetOption(option, value);
}

void CComboBoxVane::SetItems(const std::vector<std::wstring>& items) {
  if (m_host) m_items = items;
}

void CComboBoxVane::SetSelectCallback(ComboSelectCallback callback, void* context) {
  if (!m_host) return;
  m_callback = callback;
  m_context = context;
}

bool CComboBoxVane::BuildList() {
  if (!m_host || !m_root) return false;
  zel::ComPtr<IVaneElement> list;
  if (FAILED(m_root->CreateElement(kListClass, list.Put())) || !list) return false;
  // The new list element is made before the old rows go, so if it cannot be made, the previous
  // list and its rows stay as they were.
  DestroyRows();
  m_list = std::move(list);

  const std::size_t count = m_items.size();
  const int height = ListHeight(count);
  RECT client{};
  if (m_dropWindow) m_dropWindow->GetClientRect(&client);
  if (count == 0) {
    Enable(false);
    SelectByText(L"");
    return true;
  }
  // The drop window is resized only on the first build that has items; later builds keep that size
  // even when the item count changes.
  if (m_firstBuild != 0 && m_dropWindow) {
    const LONG width = client.right - client.left - kListInset;
    m_dropWindow->Move({client.left, client.top, client.left + width, client.top + height});
    m_firstBuild = 0;
  }
  if (m_dropWindow) m_dropWindow->SetContent(m_list.Get());
  m_list->SetRect({client.left + kListMargin, client.top + kListMargin, client.right - kListInset - kListMargin,
                   client.bottom - kListMargin});

  bool made = true;
  for (std::size_t i = 0; i < count; ++i) {
    auto row = std::make_unique<CRichListItem>();
    // On a failed row the loop stops. The rows made so far stay and the box is still enabled, but
    // BuildList returns false.
    if (!row->Create(m_root.Get())) {
      made = false;
      break;
    }
    row->SetCallback(this);
    row->Element()->SetRect(RowRect(client, static_cast<int>(i)));
    m_list->AppendChild(row->Element());
    row->SetText(m_items[i]);
    m_rows.push_back(std::move(row));
  }
  m_list->Refresh();
  Enable(true);
  return made;
}

void CComboBoxVane::SelectByText(const std::wstring& text) {
  if (!m_host) return;
  m_host->SetText(text.c_str());
  if (m_list) m_list->CloseDropDown();
}

void CComboBoxVane::Enable(bool enable) {
  if (!m_host) return;
  if (enable) {
    m_host->ModifyStyle(0, VANE_STYLE_DISABLED);
  } else {
    m_host->ModifyStyle(VANE_STYLE_DISABLED, 0);
  }
  m_host->Refresh();
}

void CComboBoxVane::OnListItemClicked(const std::wstring& text) {
  ++m_reportingClick;  // the callback may rebuild the list, the clicked row with it
  if (m_host) {
    m_host->SetText(text.c_str());
    m_host->Refresh();
  }
  if (m_list) m_list->CloseDropDown();
  if (m_host) m_host->SetVisualState(0);
  m_selectedText = text;
  if (m_callback != nullptr) m_callback(text, m_context);
  --m_reportingClick;
}
