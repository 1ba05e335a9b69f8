// zel_termform: a form of the UI engine on the terminal display, made with the wizard's own
// pieces (engine set-up, rich combo box, message boxes, image painter). "保存" shows a message box
// with the entries; "二维码" shows the QR box. The status line tells what happened. Closing the
// window (Ctrl+Q) ends the program with exit code 2, as the wizard does.
//
//   zel_termform --theme DIR [--page FILE] [--qr-layout FILE]
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "platform/terminal/TerminalCheck.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/window/WindowImpl.h"
#include "ui/Adviser.h"
#include "ui/ComboBoxVane.h"
#include "ui/MessageBox.h"
#include "ui/VaneEngine.h"
#include "ui/VaneEventSink.h"

namespace {

// Control ids the page file must give its elements: FindChild looks them up by these, and
// OnVaneEvent compares the low word of a command's wParam with kSave and kQr.
constexpr WORD kName = 101, kPort = 102, kRole = 103, kEnable = 104, kStatus = 120, kSave = 110, kQr = 111;

// Filled by Parse, with the page defaulted in main, and copied into the window before Create,
// because OnCreate reads them.
struct Options {
  std::wstring themeDir;
  std::wstring page;
  std::wstring qrLayout;
};

// A popup window hosting the engine page that is also the event sink advised on both buttons, so
// button commands come back to OnVaneEvent.
class FormWindow : public CWindowImpl<FormWindow, CWindow, CWinTraits<WS_POPUP, 0>>, public zel::VaneEventSink {
 public:
  static zel::WndClassInfo GetWndClassInfo() { return {L"ZelTermForm", CS_DBLCLKS}; }
  static zel::MessageMap<FormWindow> GetMessageMap() {
    static constexpr zel::MessageMapEntry<FormWindow> map[] = {
        zel::OnMessage(WM_CREATE, &FormWindow::OnCreate),
        zel::OnMessage(WM_DESTROY, &FormWindow::OnDestroy),
    };
    return map;
  }

  Options options;
  // Set only when OnCreate fails, so main can say why Create returned null.
  std::wstring error;

  // Events other than WM_COMMAND, and commands from controls other than the two buttons, are
  // ignored and answered with 0.
  UINT OnVaneEvent(UINT message, UINT wParam, UINT, IDispatch*) override {
    if (message != WM_COMMAND) return 0;
    if (LOWORD(wParam) == kSave) Save();
    if (LOWORD(wParam) == kQr) ShowQr();
    return 0;
  }

 private:
  std::wstring Path(const wchar_t* name) const { return options.themeDir + L"/" + name; }

  // Returning -1 makes creation fail, so Create returns null. The combo box gets its option, items
  // and callback before BuildList, then a first selection; the page is shown last, once everything
  // is wired.
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    zel::VaneEnginePaths paths{zel::Utf8ToWide(ZEL_E2E_ENGINE), zel::Utf8ToWide(ZEL_E2E_PROXY),
                               Path(L"ZelServerConfig_theme.xml"), Path(L"ZelServerConfig_theme.ui"), options.page};
    if (FAILED(engine_.SetUp(paths, m_hWnd))) {
      error = engine_.LastError();
      return -1;
    }
    IVaneElement* root = engine_.PageRoot();
    // A button that is not found is skipped without error, and its clicks then never reach
    // OnVaneEvent.
    for (WORD id : {kSave, kQr}) {
      zel::ComPtr<IVaneElement> button;
      if (SUCCEEDED(root->FindChild(id, TRUE, button.Put())) && button)
        adviser_.Advise(button.Get(), static_cast<IDispatch*>(this), DIID_Ivane_events);
    }
    zel::ComPtr<IVaneElement> combo;
    root->FindChild(kRole, TRUE, combo.Put());
    roles_.Attach(combo.Get());
    roles_.SetHostOption(VANE_OPTION_PICK_LIST, 0);
    roles_.SetItems({L"管理服务器", L"应用服务器", L"升级服务器", L"日志缓存服务器", L"报表服务器", L"日志分析服务器"});
    roles_.SetSelectCallback(&FormWindow::OnRole, this);
    roles_.BuildList();
    roles_.SelectByText(L"升级服务器");
    engine_.WindowHost()->ShowPage();
    return 0;
  }

  // Unadvises while the buttons still exist. PostQuitMessage(2) makes GetMessageW return 0 with
  // wParam 2, which main returns as the exit code.
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    adviser_.UnadviseAll();
    PostQuitMessage(2);
    return 0;
  }

  // Static because the callback takes a plain function; context is the `this` passed to
  // SetSelectCallback, and a null context is ignored.
  static int OnRole(const std::wstring& text, void* context) {
    if (context != nullptr) static_cast<FormWindow*>(context)->SetStatus(L"角色：" + text);
    return 0;
  }

  // Empty when the control is missing or its text cannot be read.
  std::wstring Text(WORD id) {
    zel::ComPtr<IVaneElement> e;
    std::wstring text;
    if (SUCCEEDED(engine_.PageRoot()->FindChild(id, TRUE, e.Put())) && e) e->GetText(&text);
    return text;
  }

  void SetStatus(const std::wstring& text) {
    zel::ComPtr<IVaneElement> e;
    if (SUCCEEDED(engine_.PageRoot()->FindChild(kStatus, TRUE, e.Put())) && e) e->SetText(text.c_str());
  }

  // `checked` stays 0 when the checkbox is missing, so that case reads as 停用. With name "srv",
  // port "8080", the selected role and a ticked box, the text is "已保存：srv / 8080 / 升级服务器 / 启用".
  void Save() {
    zel::ComPtr<IVaneElement> enable;
    short checked = 0;
    if (SUCCEEDED(engine_.PageRoot()->FindChild(kEnable, TRUE, enable.Put())) && enable) enable->GetChecked(&checked);
    const std::wstring text = L"已保存：" + Text(kName) + L" / " + Text(kPort) + L" / " + Text(kRole) +
                              (checked != 0 ? L" / 启用" : L" / 停用");
    const int result = zel::ShowMessageBoxThrough(zel::InitializedVaneProxy(), Path(L"DefaultMessageBox.xml"),
                                                  Path(L"Image/messagebox/msg_icon_info.png"), text.c_str(),
                                                  L"终端测试", 0, L"确定", nullptr);
    SetStatus(L"消息框返回 " + std::to_wstring(result));
  }

  void ShowQr() {
    // --qr-layout replaces the theme's default QR layout.
    const std::wstring layout = options.qrLayout.empty() ? Path(L"DefaultMessageBox2.xml") : options.qrLayout;
    const int result = zel::ShowMessageBoxThrough(zel::InitializedVaneProxy(), layout,
                                                  Path(L"Image/messagebox/msg_icon_info.png"), L"二维码", L"终端测试",
                                                  0, L"确定", nullptr);
    SetStatus(L"二维码框返回 " + std::to_wstring(result));
  }

  zel::VaneEngine engine_;
  CAtlAdviser adviser_;
  CComboBoxVane roles_;
};

// Takes arguments in flag/value pairs, and any unknown flag fails. For "zel_termform --theme",
// argc is 2, the loop never runs and 2 % 2 is 0, so a flag without a value is refused.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const std::wstring v = zel::Utf8ToWide(argv[i + 1]);
    if (a == "--theme") o.themeDir = v;
    else if (a == "--page") o.page = v;
    else if (a == "--qr-layout") o.qrLayout = v;
    else return false;
  }
  return argc % 2 == 1 && !o.themeDir.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: zel_termform --theme DIR [--page FILE] [--qr-layout FILE]\n");
    return 64;
  }
  if (options.page.empty()) options.page = zel::Utf8ToWide(ZEL_E2E_PAGES "/TermForm.xml");
  zel::EnsureUtf8Locale();
  // Checked before the terminal display is installed.
  if (!zel::RequireInteractiveTerminal("zel_termform")) return 1;
  std::string displayError;
  auto display = zel::InstallTerminalDisplay(&displayError);
  if (!display) {
    std::fprintf(stderr, "zel_termform: %s\n", displayError.c_str());
    return 1;
  }
  int code = 0;
  std::wstring error;
  {
    // Scoped so the window and its engine are destroyed before the display is detached and closed.
    FormWindow window;
    window.options = options;
    // The form is laid out for 80 x 24: a smaller screen shows the size notice.
    if (window.Create(nullptr, RECT{0, 0, 80, 24}) == nullptr) {
      error = window.error.empty() ? L"the window cannot be created" : window.error;
    } else {
      window.ShowWindow(SW_SHOW);
      MSG msg;
      for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) break;
        // A failed GetMessageW is skipped rather than ending the loop.
        if (got == -1) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      // After WM_QUIT, wParam holds the code from PostQuitMessage.
      code = static_cast<int>(msg.wParam);
    }
  }
  zel::SetDisplay(nullptr);
  display->Close();
  // Printed only after the display is closed, so the message reaches the ordinary screen.
  if (!error.empty()) {
    std::fprintf(stderr, "zel_termform: %s\n", zel::WideToUtf8(error).c_str());
    return 1;
  }
  return code;
}
