/*
 * Drives the engine's message box service and its main-thread call service through the test
 * driver. Each box test first registers a callback with WhileModal that runs once the box's modal
 * loop is up. The callback captures the screen and the box text, then injects the key or click
 * that closes the box. Show then returns the answer. The call-service tests start a worker thread
 * from inside such a callback, so its call must be served on the UI thread while the modal loop
 * runs. A call made after the thread's message loop has ended must fail rather than block.
 */
#include <future>
#include <thread>

#include "EngineFixture.h"

namespace zel::vanetest {
namespace {

class MessageBoxes : public EngineTest {
 protected:
  // Fills the two-entry button table from the captions, giving them ids 1 and 2 in caption order,
  // and returns what ShowMessageBox answers: the pressed button's id, or -1 when the layout cannot
  // be used.
  int Show(const std::vector<std::wstring>& captions, int count, int defaultButton, const wchar_t* layout = L"Box.xml") {
    ComPtr<IVaneMessageBoxService> service;
    EXPECT_EQ(driver_->Proxy()->GetMessageBoxService(service.Put()), S_OK);
    VaneMessageBoxButton buttons[2];
    for (std::size_t i = 0; i < captions.size(); ++i) {
      buttons[i].id = static_cast<int>(i) + 1;
      std::wcsncpy(buttons[i].text, captions[i].c_str(), 127);
    }
    return service->ShowMessageBox(nullptr, L"配置成功！", L"Zel晨枢 - 服务端配置工具", L"/opt/zel/msg_icon_info.png",
                                   buttons, count, defaultButton, 0, TestPage(layout).c_str(), 0);
  }
};

TEST_F(MessageBoxes, TheBoxIsModalAndAnswersThePressedButton) {
  // defaultButton is the id focused when the box opens and result the id Show must return; with
  // one button Esc answers 1, and Ctrl+Q answers 2 although the first button has the focus.
  struct Case {
    const char* name;
    std::vector<std::wstring> buttons;
    int count, defaultButton;
    std::function<void(VaneDriver&)> press;
    int result;
  } cases[] = {
      {"Enter on 确定", {L"确定"}, 1, 1, [](VaneDriver& d) { d.Display().InjectKey(VK_RETURN); }, 1},
      {"Space on 确定", {L"确定"}, 1, 1, [](VaneDriver& d) { d.Display().InjectKey(VK_SPACE); }, 1},
      {"Esc", {L"确定"}, 1, 1, [](VaneDriver& d) { d.Display().InjectKey(VK_ESCAPE); }, 1},
      {"default second", {L"是", L"否"}, 2, 2, [](VaneDriver& d) { d.Display().InjectKey(VK_RETURN); }, 2},
      {"Tab to the first",
       {L"是", L"否"}, 2, 2,
       [](VaneDriver& d) { d.Display().InjectKey(VK_TAB), d.Display().InjectKey(VK_RETURN); }, 1},
      {"click", {L"是", L"否"}, 2, 2, [](VaneDriver& d) { d.Click(201); }, 1},
      {"Ctrl+Q closes", {L"是", L"否"}, 2, 1, [](VaneDriver& d) { d.Display().InjectKey('Q', kModCtrl); }, 2},
  };
  // The owner page stays hosted through all cases: each open box must disable its window, and
  // closing the box must enable it again.
  const HostedPage owner = driver_->Host(TestPage(L"Form.xml"));
  for (const Case& c : cases) {
    std::wstring screen, text;
    bool ownerEnabled = true;
    // Everything captured here is read while the box is open; the press comes last because it ends
    // the modal loop.
    driver_->WhileModal([&] {
      screen = driver_->Screen();
      text = driver_->BoxText();
      ownerEnabled = IsWindowEnabled(owner.window) != FALSE;
      c.press(*driver_);
    });
    // Show returns only after the press closed the box; TimedOut would mean the injected press did
    // not close it.
    EXPECT_EQ(Show(c.buttons, c.count, c.defaultButton), c.result) << c.name;
    EXPECT_FALSE(driver_->TimedOut()) << c.name;
    EXPECT_EQ(text, L"配置成功！") << c.name;
    EXPECT_FALSE(ownerEnabled) << c.name;
    EXPECT_NE(screen.find(L"Zel晨枢 - 服务端配置工具"), std::wstring::npos) << c.name;
    // The icon is drawn as a placeholder holding the start of its file name, as the layout gives
    // the icon cell no picture.
    EXPECT_NE(screen.find(L"│msg_│"), std::wstring::npos) << c.name;
    EXPECT_NE(screen.find(L"[QRcode.png]"), std::wstring::npos) << c.name;  // the layout's own image
    EXPECT_TRUE(IsWindowEnabled(owner.window)) << c.name;
    EXPECT_FALSE(driver_->BoxOpen()) << c.name;
  }
}

// With one button the second table entry draws no empty button frame, and the focused button
// carries the > < marks.
TEST_F(MessageBoxes, TheFocusedButtonIsMarkedAndMissingButtonsAreHidden) {
  std::wstring screen;
  driver_->WhileModal([&] {
    screen = driver_->Screen();
    driver_->Display().InjectKey(VK_RETURN);
  });
  EXPECT_EQ(Show({L"确定"}, 1, 1), 1);
  EXPECT_NE(screen.find(L">  确定  <"), std::wstring::npos) << WideToUtf8(screen);
  EXPECT_EQ(screen.find(L"[          ]"), std::wstring::npos) << WideToUtf8(screen);
}

TEST_F(MessageBoxes, ABrokenOrMissingLayoutShowsNothing) {
  // Both an unparsable and an absent layout file answer -1, and no box is left open afterwards.
  EXPECT_EQ(Show({L"确定"}, 1, 1, L"Broken.xml"), -1);
  EXPECT_EQ(Show({L"确定"}, 1, 1, L"Missing.xml"), -1);
  EXPECT_FALSE(driver_->BoxOpen());
}

// Records the id of the thread that ran Invoke; ranOn stays 0 until it runs, which the last test
// uses to prove the call never ran.
struct RecordThread final : ISimpleBindEx {
  void Invoke() override { ranOn = GetCurrentThreadId(); }
  void Destroy() override {}
  std::atomic<DWORD> ranOn{0};
};

using Club = MessageBoxes;

TEST_F(Club, AWorkerCallRunsOnTheUIThreadWhileAModalBoxIsOpen) {
  IVaneMainThreadClub* club = driver_->Club();
  DWORD owner = 0;
  ASSERT_EQ(club->GetOwnerThreadId(&owner), S_OK);
  EXPECT_EQ(owner, GetCurrentThreadId());
  RecordThread call;
  std::atomic<HRESULT> result{E_UNEXPECTED};
  std::thread worker;
  // The worker starts only once the box's loop is running, so its Call must be served by that
  // nested loop on the UI thread before Enter closes the box.
  driver_->WhileModal([&] {
    worker = std::thread([&] {
      result = club->Call(&call);
      DeliverKey(VK_RETURN);  // then close the box
    });
  });
  EXPECT_EQ(Show({L"确定"}, 1, 1), 1);
  // The worker may still be inside DeliverKey after Show has returned, so it is joined before its
  // result is read.
  worker.join();
  EXPECT_EQ(result.load(), S_OK);
  EXPECT_EQ(call.ranOn.load(), GetCurrentThreadId());
  EXPECT_FALSE(driver_->TimedOut());

  RecordThread direct;  // on the owner thread the call runs at once
  EXPECT_EQ(club->Call(&direct), S_OK);
  EXPECT_EQ(direct.ranOn.load(), GetCurrentThreadId());
}

TEST_F(Club, ACallAfterTheLoopHasEndedFailsInsteadOfHanging) {
  // PostQuitMessage makes GetMessageW return 0 once the queue is drained, ending this loop, so no
  // loop serves calls by the time the worker calls.
  PostQuitMessage(0);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  RecordThread call;
  std::promise<HRESULT> answered;
  std::future<HRESULT> answer = answered.get_future();
  std::thread worker([&] { answered.set_value(driver_->Club()->Call(&call)); });
  const bool ready = answer.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  // The wait is bounded at 60 seconds; on a timeout, pumping lets a worker blocked in Call finish
  // so join cannot hang.
  if (!ready) PumpMessages();  // let the worker go before failing
  worker.join();
  // Asserted only after join, so a failure never leaves the worker thread running.
  ASSERT_TRUE(ready);
  EXPECT_EQ(answer.get(), E_FAIL);
  EXPECT_EQ(call.ranOn.load(), 0u);
  PumpMessages();  // the thread takes messages again
}

}  // namespace
}  // namespace zel::vanetest
