// The message-box service: a modal popup built from a layout page file, filled by element id
// (docs/PAGE_FORMAT.md, message boxes).
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/window/Dialog.h"
#include "platform/window/WindowImpl.h"
#include "proxy/Proxy.h"

namespace zel::vaneproxy {
namespace {

constexpr wchar_t kBoxClass[] = L"VaneMessageBox";
constexpr WORD kCaptionId = 100;
constexpr WORD kTextId = 101;
constexpr WORD kIconId = 102;
constexpr WORD kButtonIds[2] = {201, 202};

// What Esc and closing the box answer: the last button shown.
struct BoxState {
  INT_PTR cancelResult = 0;
};

// Reads the BoxState that the service call stores in GWLP_USERDATA. Until it is stored, the
// pointer is null, so WM_CLOSE and Esc go to DefWindowProcW; afterwards both end the modal loop
// with cancelResult.
LRESULT BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  const bool escape = message == WM_KEYDOWN && wParam == VK_ESCAPE;
  if ((message == WM_CLOSE || escape) && state != nullptr) {
    EndDialog(hwnd, state->cancelResult);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void EnsureBoxClass() {
  WNDCLASSEXW existing;
  // Registers the class only once per process; later calls find it through GetClassInfoExW and
  // return.
  if (GetClassInfoExW(nullptr, kBoxClass, &existing)) return;
  WNDCLASSEXW wc;
  wc.lpszClassName = kBoxClass;
  wc.lpfnWndProc = &BoxProc;
  RegisterClassExW(&wc);  // a racing registration by another thread fails harmlessly
}

// Ends the box with its entry's id when its button is pressed. Lives on the stack of the
// service call, which unadvises it before returning.
class ButtonSink final : public IDispatch {
 public:
  // `result` is the id of the button entry this sink belongs to, and it becomes the box's result
  // when that button is pressed.
  ButtonSink(HWND box, INT_PTR result) : box_(box), result_(result) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_Ivane_events) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  // The reference count is fixed because the sinks vector in ShowMessageBoxWithLayout owns each
  // sink, not the connection point.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, wchar_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (result != nullptr) {
      result->vt = VT_UI4;
      result->uintVal = 0;
    }
    // Only dispid 1 with its four arguments is handled. Arguments arrive in reverse order, so
    // rgvarg[3] is the message and rgvarg[2] is wParam.
    if (member != VANE_DISPID_MESSAGE || params == nullptr || params->cArgs != 4) return S_OK;
    const UINT message = params->rgvarg[3].uintVal;
    const UINT wParam = params->rgvarg[2].uintVal;
    // A button press raises WM_COMMAND with notification 0 in the high word of wParam.
    if (message == WM_COMMAND && HIWORD(wParam) == 0) EndDialog(box_, result_);
    return S_OK;
  }

 private:
  HWND box_;
  INT_PTR result_;
};

ComPtr<IVaneElement> Find(IVaneElement* root, WORD id) {
  ComPtr<IVaneElement> found;
  // FindChild answers S_FALSE when no element has the id; anything other than S_OK leaves the
  // pointer empty.
  if (root != nullptr && root->FindChild(id, TRUE, found.Put()) != S_OK) found.Reset();
  return found;
}

HWND OwnerFor(HWND parent) {
  if (parent != nullptr) return parent;
  HWND active = GetActiveWindow();
  // The active window becomes the owner only when it belongs to the calling thread; otherwise the
  // box has no owner.
  if (active != nullptr && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId()) return active;
  return nullptr;
}

}  // namespace

int ShowMessageBoxWithLayout(IVaneRoot* root, HWND parent, const wchar_t* text, const wchar_t* caption,
                             const wchar_t* iconFile, const VaneMessageBoxButton* buttons, int buttonCount,
                             int defaultButton, const wchar_t* layoutFile) {
  // -1 tells the caller the box could not be shown, as it does after a failed window creation or
  // build below.
  if (layoutFile == nullptr) return -1;
  EnsureBoxClass();
  HWND owner = OwnerFor(parent);
  HWND box = CreateWindowExW(0, kBoxClass, caption != nullptr ? caption : L"", WS_POPUP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  if (box == nullptr) return -1;
  ComPtr<IVaneWindowHost> host;
  ComPtr<IVaneElement> page;
  if (FAILED(root->CreateObject(CLSID_VaneWindowHost, IID_IVaneWindowHost, host.PutVoid())) || !host ||
      FAILED(host->Build(box, layoutFile, VANE_BUILD_FIT_WINDOW | VANE_BUILD_DIALOG, page.Put())) || !page) {
    DestroyWindow(box);
    return -1;
  }
  // The page root gets the caption too, besides the element with id 100.
  page->SetText(caption);
  if (auto e = Find(page.Get(), kCaptionId)) e->SetText(caption);
  if (auto e = Find(page.Get(), kTextId)) e->SetText(text);
  if (auto e = Find(page.Get(), kIconId)) e->SetText(iconFile);

  BoxState state;
  std::vector<std::unique_ptr<ButtonSink>> sinks;
  std::vector<std::pair<ComPtr<IVaneElement>, DWORD>> advised;
  ComPtr<IVaneElement> focus;
  int shown = 0;
  for (int i = 0; i < 2; ++i) {
    ComPtr<IVaneElement> button = Find(page.Get(), kButtonIds[i]);
    if (!button) continue;
    // An entry is shown only if it has a nonzero id and fewer than buttonCount entries are shown
    // so far. Example: ids {1, 2} with buttonCount 1 show button 201 only, and button 202 is
    // hidden.
    const bool given = buttons != nullptr && buttons[i].id != 0 && shown < buttonCount;
    if (!given) {
      button->ModifyStyle(0, VANE_STYLE_VISIBLE);
      continue;
    }
    ++shown;
    std::array<wchar_t, 128> caption128{};
    // At most 127 characters are copied, so the array keeps a terminating zero even when the
    // entry's text fills all 128.
    std::copy(buttons[i].text, buttons[i].text + 127, caption128.begin());
    button->SetText(caption128.data());
    button->ModifyStyle(VANE_STYLE_VISIBLE, VANE_STYLE_DISABLED);
    // Each shown button overwrites the cancel result, so Esc answers the last one shown, or 0 when
    // none is shown.
    state.cancelResult = buttons[i].id;
    auto& sink = sinks.emplace_back(std::make_unique<ButtonSink>(box, buttons[i].id));
    DWORD cookie = 0;
    if (SUCCEEDED(zel::Advise(button.Get(), sink.get(), DIID_Ivane_events, &cookie))) advised.emplace_back(button, cookie);
    // defaultButton is 1-based. If that entry is hidden, focus stays empty and ShowPage's first
    // control keeps the focus.
    if (i + 1 == defaultButton) focus = button;
  }
  // State is attached only now, after the buttons are set up, so BoxProc knows the final
  // cancelResult.
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  host->ShowPage();
  if (focus) host->SetFocus(focus.Get());
  CWindow(box).CenterWindow(owner);

  const INT_PTR result = zel::RunModalLoop(box);

  // Sinks are withdrawn before the sinks vector they live in is destroyed at return.
  for (auto& [button, cookie] : advised) zel::Unadvise(button.Get(), DIID_Ivane_events, cookie);
  host->Close();
  // The window is destroyed only if it still exists after the modal loop and Close.
  if (IsWindow(box)) DestroyWindow(box);
  return static_cast<int>(result);
}

}  // namespace zel::vaneproxy
