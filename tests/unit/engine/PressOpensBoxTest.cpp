// A button whose press shows a modal box at once: the character that follows the key is
// retrieved inside the box's loop and must not press the button again.
#include <cwchar>

#include "EngineFixture.h"

namespace zel::vanetest {
namespace {

class PressOpensBox : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    page_ = driver_->Host(TestPage(L"Form.xml"));
    ASSERT_NE(page_.window, nullptr) << WideToUtf8(driver_->LastError());
    DWORD cookie = 0;
    ASSERT_EQ(zel::Advise(driver_->Find(21).Get(), &sink_, DIID_Ivane_events, &cookie), S_OK);
    // The box is answered with Enter from inside its loop; a box left open (a second, nested
    // one took the answer) is closed by the driver's watchdog, so the test cannot hang.
    sink_.onEvent = [this](const RecordingSink::Event&) {
      driver_->WhileModal([this] { driver_->Display().InjectKey(VK_RETURN); }, 5000);
      answers_.push_back(ShowBox());
    };
  }
  int ShowBox() {
    ComPtr<IVaneMessageBoxService> service;
    EXPECT_EQ(driver_->Proxy()->GetMessageBoxService(service.Put()), S_OK);
    VaneMessageBoxButton ok[2];  // the service reads a two-entry table
    ok[0].id = 1;
    std::wcsncpy(ok[0].text, L"确定", 127);
    return service->ShowMessageBox(nullptr, L"正在应用配置", L"Zel", L"", ok, 1, 1, 0, TestPage(L"Box.xml").c_str(), 0);
  }
  RecordingSink sink_;  // outlives the page's elements (declared first)
  HostedPage page_;
  std::vector<int> answers_;
};

TEST_F(PressOpensBox, EachWayOfPressingShowsExactlyOneBox) {
  const ComPtr<IVaneElement> apply = driver_->Find(21);
  struct Way {
    const char* name;
    std::function<void()> press;
  } ways[] = {
      {"Alt+A", [&] { driver_->Key('A', kModAlt); }},
      {"Alt+a typed", [&] { driver_->Display().InjectChar(U'a', kModAlt), driver_->Pump(); }},
      {"Enter", [&] { page_.host->SetFocus(apply.Get()), driver_->Key(VK_RETURN); }},
      {"Space", [&] { page_.host->SetFocus(apply.Get()), driver_->Key(VK_SPACE); }},
      {"click", [&] { driver_->Click(21); }},
  };
  for (const Way& way : ways) {
    sink_.events.clear();
    answers_.clear();
    way.press();
    driver_->Pump();
    EXPECT_EQ(sink_.events.size(), 1u) << way.name;
    EXPECT_EQ(answers_, std::vector<int>{1}) << way.name;
    EXPECT_FALSE(driver_->TimedOut()) << way.name;
    EXPECT_FALSE(driver_->BoxOpen()) << way.name;
    // The page still takes keys as before: the next press is one press again.
    sink_.events.clear();
    answers_.clear();
    driver_->Key('A', kModAlt);
    EXPECT_EQ(sink_.events.size(), 1u) << way.name << " then Alt+A";
  }
}

}  // namespace
}  // namespace zel::vanetest
