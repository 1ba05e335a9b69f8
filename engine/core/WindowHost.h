#pragma once
// The window host: paints an element tree into a window and handles the window's keys and
// mouse. It takes over the window's procedure (subclassing) and passes on what it leaves.
#include "core/DropWindow.h"
#include "core/Element.h"

namespace zel::vane {

class WindowHost final : public IVaneWindowHost, public ElementOwner {
 public:
  static ComPtr<WindowHost> Create();
  // The host painting into `window`, if any.
  static ComPtr<WindowHost> FromWindow(HWND window);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Build(HWND window, const wchar_t* pageFile, DWORD flags, IVaneElement** root) override;
  HRESULT GetRoot(IVaneElement** root) override;
  HRESULT ShowPage() override;
  HRESULT Close() override;
  HRESULT GetHostWindow(HWND* window) override;
  HRESULT GetFocus(IVaneElement** element) override;
  HRESULT SetFocus(IVaneElement* element) override;

  void OwnerInvalidate() override;
  void OwnerStyleChanged(Element& element, DWORD before, DWORD after) override;
  void OwnerTreeChanged() override;
  HWND OwnerWindow() override { return hwnd_; }
  HRESULT OwnerOpenDropDown(Element& combo) override;
  HRESULT OwnerCloseDropDown() override;

  // The drop-down tells its host that it closed.
  void DropDownClosed(DropWindow* drop);

 private:
  WindowHost() = default;
  ~WindowHost();
  static LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
  void Detach();
  void Paint();
  RECT WindowUnits() const;
  bool OnOwnerThread() const;
  void ValidateFocus();
  void FocusOn(Element* element);

  // Input (HostInput.cpp); called without the engine mutex.
  bool OnKeyDown(UINT key);
  bool OnSysKeyDown(UINT key);
  bool OnChar(wchar_t ch, bool alt);
  bool OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  bool EditKey(Element& edit, UINT key, bool ctrl);
  bool ListKey(Element& list, UINT key);  // moves the selection; false for other keys
  // A press on a list box row: selects it; true when it was already selected (the release
  // chooses it). Engine mutex held.
  bool ClickList(Element& list, POINT cell);
  bool WheelList(WPARAM wParam, LPARAM lParam);  // scrolls the list box under the mouse
  ComPtr<Element> AccessKeyTarget(wchar_t key);  // the shown, enabled button, or null
  bool PressAccessKey(wchar_t key);
  void Press(ComPtr<Element> element);
  void MoveFocus(int step);
  Element* HitTest(POINT cell);

  std::atomic<ULONG> refs_{1};
  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;
  ComPtr<Element> root_;
  ComPtr<Element> focus_;
  ComPtr<Element> pressed_;
  ComPtr<DropWindow> openDrop_;
  bool dialog_ = false;
  // The character message that follows a key already handled as a key.
  wchar_t swallowChar_ = 0;
};

}  // namespace zel::vane
