/*
 * Tests the message box against a fake proxy whose service records the one call it gets and
 * returns a set answer. FakeProxy hands out its RecordingService, or fails when unavailable. Show
 * passes a fixed layout, icon, text and title along with the caller's style and button texts. The
 * style selects the button count and default button. An unknown style, no proxy or no service
 * returns -1 without reaching the service.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/InstallPaths.h"
#include "app/StringTable.h"
#include "ui/MessageBox.h"

namespace {

// A message-box service that records its call and answers a fixed id.
struct RecordingService : IVaneMessageBoxService {
  // The fakes live on the stack, so reference counts are not kept and every interface query is
  // refused.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, const wchar_t* iconFile,
                     const VaneMessageBoxButton* buttons, int buttonCount, int defaultButton, int reserved1,
                     const wchar_t* layoutFile, int reserved2) override {
    ++calls;
    this->parent = parent;
    this->text = text;
    this->caption = caption;
    icon = iconFile;
    // Reads two buttons whatever buttonCount says. The argument test shows the second arrives with
    // id 0 and empty text when no second text is given.
    first = buttons[0];
    second = buttons[1];
    pair = {buttonCount, defaultButton};
    reserved = {reserved1, reserved2};
    layout = layoutFile;
    return answer;
  }
  int answer = 1;
  int calls = 0;
  // Non-null at start, so the check that the box passes a null parent cannot pass by default.
  HWND parent = reinterpret_cast<HWND>(1);
  std::wstring text, caption, icon, layout;
  VaneMessageBoxButton first, second;
  std::pair<int, int> pair, reserved;
};

struct FakeProxy : IVaneUIProxy {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Initialize(IVaneRoot*) override { return S_OK; }
  HRESULT GetMessageBoxService(IVaneMessageBoxService** out) override {
    *out = available ? &service : nullptr;
    return available ? S_OK : E_FAIL;
  }
  bool available = true;
  RecordingService service;
};

// By default a single OK button.
int Show(FakeProxy* proxy, int style, const wchar_t* first = zel::msg::kOkButton, const wchar_t* second = nullptr) {
  return zel::ShowMessageBoxThrough(proxy, L"/t/DefaultMessageBox.xml", L"/t/msg_icon_info.png", L"配置成功！",
                                    zel::msg::kWindowTitle, style, first, second);
}

TEST(MessageBox, StyleChoosesTheButtonPairOrShowsNothing) {
  struct Case {
    int style;
    int result;
    std::pair<int, int> pair;
  } const cases[] = {{0, 1, {1, 1}}, {1, 1, {2, 2}}, {2, -1, {}}, {-1, -1, {}}};
  for (const Case& c : cases) {
    FakeProxy proxy;
    EXPECT_EQ(Show(&proxy, c.style, L"确定", L"取消"), c.result) << c.style;
    // An answer of -1 must mean the service was never called.
    EXPECT_EQ(proxy.service.calls, c.result == -1 ? 0 : 1) << c.style;
    if (c.result != -1) {
      EXPECT_EQ(proxy.service.pair, c.pair) << c.style;
    }
  }
}

TEST(MessageBox, HandsTheServiceItsArgumentsInOrder) {
  FakeProxy proxy;
  // The box hands back whatever the service answers, here 2.
  proxy.service.answer = 2;
  EXPECT_EQ(Show(&proxy, 0), 2);
  const RecordingService& s = proxy.service;
  EXPECT_EQ(s.parent, nullptr);
  EXPECT_EQ(s.text, L"配置成功！");
  EXPECT_EQ(s.caption, L"Zel晨枢 - 服务端配置工具");
  EXPECT_EQ(s.icon, L"/t/msg_icon_info.png");
  EXPECT_EQ(s.layout, L"/t/DefaultMessageBox.xml");
  EXPECT_EQ(s.reserved, std::make_pair(0, 0));
  EXPECT_EQ(s.first.id, 1);
  EXPECT_EQ(std::wstring(s.first.text), L"确定");
  EXPECT_EQ(s.second.id, 0);  // not given
  EXPECT_EQ(std::wstring(s.second.text), L"");
}

// 126 and 127 are kept whole; 128 and 200 are cut to 127. This holds for wide and ASCII text
// alike, and an empty text stays empty.
TEST(MessageBox, ButtonTextsAreCutTo127Characters) {
  struct Case {
    std::size_t length;
    std::size_t kept;
  } const cases[] = {{0, 0}, {126, 126}, {127, 127}, {128, 127}, {200, 127}};
  for (const Case& c : cases) {
    const std::wstring first(c.length, L'按');
    const std::wstring second(c.length, L'b');
    const zel::MessageBoxButtons buttons = zel::MakeMessageBoxButtons(first.c_str(), second.c_str());
    EXPECT_EQ(buttons[0].id, 1);
    EXPECT_EQ(buttons[1].id, 2);
    EXPECT_EQ(std::wstring(buttons[0].text), first.substr(0, c.kept)) << c.length;
    EXPECT_EQ(std::wstring(buttons[1].text), second.substr(0, c.kept)) << c.length;
  }
  // The same through the box itself.
  FakeProxy proxy;
  const std::wstring longText(200, L'x');
  // The same limit applies to the button text Show passes on.
  Show(&proxy, 0, longText.c_str());
  EXPECT_EQ(std::wstring(proxy.service.first.text), std::wstring(127, L'x'));
}

TEST(MessageBox, NothingIsShownWithoutProxyOrService) {
  EXPECT_EQ(Show(nullptr, 0), -1);
  FakeProxy proxy;
  proxy.available = false;
  EXPECT_EQ(Show(&proxy, 0), -1);
  EXPECT_EQ(proxy.service.calls, 0);
}

// Nothing in this test program initialises the engine's proxy.
TEST(MessageBox, BothBoxesAnswerMinusOneBeforeTheProxyIsInitialised) {
  EXPECT_EQ(ShowMessageBox(zel::msg::kMsg213, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr), -1);
  EXPECT_EQ(ShowQrMessageBox(zel::msg::kMsg213, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr), -1);
}

}  // namespace
