#pragma once
// The drop-down of a combo box: a hidden child window of the hosting window, and the
// "combox_drop_wnd" object that gives it content (a list of rows). It opens under the combo
// box, scrolls its rows, highlights one and raises the row's event when one is chosen.
#include <atomic>

#include "core/Element.h"

namespace zel::vane {

class WindowHost;

HWND CreateDropHwnd(HWND parent);
void DestroyDropHwnd(HWND hwnd);
void RegisterDropHwnd(HWND hwnd, Element* combo);

class DropWindow final : public IVaneDropWindow, public ElementOwner {
 public:
  static ComPtr<DropWindow> Create();

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Attach(HWND window) override;
  HRESULT SetContent(IVaneElement* content) override;
  HRESULT GetContent(IVaneElement** content) override;
  HRESULT GetClientRect(RECT* rect) override;
  HRESULT Move(const RECT& rect) override;

  void OwnerInvalidate() override;
  void OwnerStyleChanged(Element& element, DWORD before, DWORD after) override;
  void OwnerTreeChanged() override;
  HWND OwnerWindow() override { return hwnd_; }
  HRESULT OwnerOpenDropDown(Element&) override { return E_NOTIMPL; }
  HRESULT OwnerCloseDropDown() override { return Close(); }

  // --- The engine's side; the engine mutex is taken inside ---
  bool IsOpen() const { return open_; }
  Element* Combo() const { return combo_; }
  // Opens at `cells` (client cells of the hosting window) for `host`.
  void Open(WindowHost* host, const RECT& cells);
  HRESULT Close();
  void ComboGone();
  // Rows a key moves by; the highlight stays on a row.
  void MoveHighlight(int step);
  void HighlightEdge(bool last);
  // Raises the highlighted row's event (call without the engine mutex), then closes.
  void ChooseHighlighted();
  int RowsWanted() const;  // text rows the content asks for
  // The drop-down window's messages.
  static LRESULT Dispatch(DropWindow* drop, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  DropWindow() = default;
  ~DropWindow();
  void Paint();
  std::vector<Element*> Rows() const;
  int RowAt(int y) const;
  void Choose(int index);
  void KeepHighlightShown();

  std::atomic<ULONG> refs_{1};
  HWND hwnd_ = nullptr;
  Element* combo_ = nullptr;  // not owned; it clears this when it goes
  WindowHost* host_ = nullptr;  // while open
  ComPtr<Element> content_;
  LONG heightUnits_ = 155;
  bool open_ = false;
  int highlight_ = 0;
  int firstShown_ = 0;
  int shownRows_ = 0;
};

}  // namespace zel::vane
