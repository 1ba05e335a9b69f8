#pragma once
// Fills a combo box element of a page with a drop-down list: one clickable row per item. The
// box shows the chosen text, and the owner learns of a choice through its selection callback.
// Geometry is in engine units: a row is 25 high (one text row).
#include <memory>
#include <string>
#include <vector>

#include "ui/RichListItem.h"

// Called with a copy of the clicked row's text and the owner's context; the result is ignored.
using ComboSelectCallback = int (*)(const std::wstring& text, void* context);

class CComboBoxVane : public IListItemCallback {
 public:
  static constexpr int kRowHeight = 25;
  // The drop-down's height for `count` rows: 25 per row and 5 more, but 155 (six rows) once
  // that exceeds 150.
  static int ListHeight(std::size_t count);
  // Row `index`'s rectangle in the drop window's client rectangle `client`.
  static RECT RowRect(const RECT& client, int index);

  CComboBoxVane() = default;
  CComboBoxVane(const CComboBoxVane&) = delete;
  CComboBoxVane& operator=(const CComboBoxVane&) = delete;
  ~CComboBoxVane();

  // Keeps the host and gives it a drop window. Every other operation does nothing without a host.
  void Attach(IVaneElement* host);
  // The host element's option call (every owner passes 3, 0: a pick list).
  void SetHostOption(int option, int value);
  void SetItems(const std::vector<std::wstring>& items);
  // Builds the list and its rows from the items. No items: the box is disabled and empty.
  // False without a host or when an element cannot be made.
  bool BuildList();
  void SetSelectCallback(ComboSelectCallback callback, void* context);
  // Shows `text` (an item or not) and closes the drop-down; the selected text stays and the
  // callback is not called.
  void SelectByText(const std::wstring& text);
  void Enable(bool enable);

  // The text of the row last clicked.
  const std::wstring& SelectedText() const { return m_selectedText; }
  IVaneElement* Host() const { return m_host.Get(); }
  IVaneElement* List() const { return m_list.Get(); }
  HWND DropWindowHandle() const { return m_dropWindowHandle; }
  IVaneDropWindow* DropWindow() const { return m_dropWindow.Get(); }

  // A row was clicked: show its text, close the drop-down, keep it and tell the owner.
  void OnListItemClicked(const std::wstring& text) override;

 private:
  void DestroyRows();

  std::wstring m_selectedText;
  zel::ComPtr<IVaneElement> m_host;
  zel::ComPtr<IVaneElement> m_list;
  zel::ComPtr<IVaneRoot> m_root;
  HWND m_dropWindowHandle = nullptr;
  zel::ComPtr<IVaneDropWindow> m_dropWindow;
  std::vector<std::wstring> m_items;
  int m_firstBuild = 1;
  ComboSelectCallback m_callback = nullptr;
  void* m_context = nullptr;
  std::vector<std::unique_ptr<CRichListItem>> m_rows;
  // Rows replaced while a click on one of them is being reported: the engine still holds the
  // clicked row until its event returns, so they go at the next rebuild or with the combo box.
  std::vector<std::unique_ptr<CRichListItem>> m_retiredRows;
  int m_reportingClick = 0;
};
