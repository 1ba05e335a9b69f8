/*
 * Implements the WizardTest fixture. Each test gets a fresh sandbox with the theme copied in, and
 * the module path, install paths, run log and named-mutex directory are pointed at it. It also
 * gets a headless display driver and a message loop registered with the app module. Open builds
 * the main window over the sandbox store, and the element helpers read it. The two box-answering
 * helpers let code that opens modal message boxes finish: a BoxAnswerer thread polls the display,
 * records each screen showing a box and presses Enter. Every wait is capped by kPatience, and
 * TearDown undoes SetUp in reverse order.
 */
#include "WizardFixture.h"

#include <chrono>
#include <fstream>
#include <random>

#include "app/InstallPaths.h"
#include "app/RunLog.h"
#include "config/ConfigStore.h"
#include "pages/PageFactory.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "ui/AppModule.h"

namespace zeltest {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Every wait is bounded: a test that would hang fails instead.
constexpr auto kPatience = 20s;

// A box is open when its button shows.
bool BoxShown(const std::wstring& screen) { return screen.find(L"确定") != std::wstring::npos; }

}  // namespace

void WizardTest::SetUp() {
  std::random_device random;
  // Two random numbers in the name keep concurrent or leftover sandboxes from sharing a directory.
  sandbox_ = fs::temp_directory_path() / ("zel-wizard-" + std::to_string(random()) + std::to_string(random()));
  fs::create_directories(sandbox_ / "Bin/themes");
  fs::create_directories(sandbox_ / "locks");
  fs::copy(ZEL_THEME_DIR, sandbox_ / "Bin/themes/ZelServerConfig", fs::copy_options::recursive);
  // The install paths are rebuilt only after posing, so they follow the sandbox module path rather
  // than the test binary's.
  zel::PoseAsModule((sandbox_ / "Bin/ZelServerConfig").wstring());
  zel::RebuildInstallPathsForTests();
  zel::ResetRunLogForTests();
  zel::SetNamedMutexDirectoryForTests((sandbox_ / "locks").wstring());
  // Every test starts with a store holding only the section header.
  WriteStore("");

  std::wstring error;
  // The display is 80 by 24; on failure the driver is null and error says why, which the assertion
  // prints.
  driver_ = zel::vanetest::VaneDriver::Start(80, 24, &error);
  ASSERT_TRUE(driver_) << zel::WideToUtf8(error);
  loop_ = std::make_unique<CMessageLoop>();
  zel::AppModule().AddMessageLoop(loop_.get());
}

void WizardTest::TearDown() {
  // The window goes first, while the loop and driver it may still use exist.
  window_.reset();
  zel::AppModule().RemoveMessageLoop();
  loop_.reset();
  driver_.reset();
  zel::SetNamedMutexDirectoryForTests(L"");
  zel::ResetRunLogForTests();
  std::error_code ignored;
  // The error code keeps a sandbox that cannot be fully removed from failing the test.
  fs::remove_all(sandbox_, ignored);
}

void WizardTest::WriteStore(const std::string& lines) {
  // Truncates and rewrites the whole file on each call, always prefixing the header, so each line
  // passed in must end in its own newline.
  std::ofstream(sandbox_ / "Bin/configure.DATA", std::ios::trunc) << "[CONFIGURE]\n" << lines;
}

// The "<missing>" default tells an absent key apart from one stored empty.
std::wstring WizardTest::Stored(const wchar_t* key) { return zel::ReadConfigString(key, L"<missing>"); }

void WizardTest::Open(CMainDlg::PageFactory factory) {
  const CInstallPaths& paths = CInstallPaths::Instance();
  const zel::VaneEnginePaths engine{zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH),
                                    paths.ThemeXmlPath(), paths.ThemeUiPath(), paths.MainPagePath()};
  // An empty factory falls back to CreateConfigPage, the program's own pages.
  window_ = std::make_unique<CMainDlg>(factory ? std::move(factory) : CMainDlg::PageFactory(&CreateConfigPage),
                                       engine);
  // A null handle from Create ends the test, with the engine's error as the message.
  ASSERT_NE(window_->Create(nullptr), nullptr) << zel::WideToUtf8(window_->EngineError());
  window_->ShowWindow(SW_SHOWNORMAL);
  // One pump lets the window draw before a test reads the screen.
  driver_->Pump();
}

std::wstring WizardTest::ElementText(WORD id) {
  std::wstring text;
  // An unknown id leaves the text empty, so an absent element and an empty one read the same.
  if (zel::ComPtr<IVaneElement> e = window_->FindElement(id)) e->GetText(&text);
  return text;
}

DWORD WizardTest::ElementStyle(WORD id) {
  DWORD style = 0;
  if (zel::ComPtr<IVaneElement> e = window_->FindElement(id)) e->GetStyle(&style);
  return style;
}

// Watches the display from a thread of its own while the UI thread sits in a box's loop: reads
// each box off the screen and closes it with Enter.
class BoxAnswerer {
 public:
  // Members are built in declaration order with thread_ last, so deadline_, stop_ and boxes_ are
  // all initialized before Watch starts on the new thread.
  explicit BoxAnswerer(zel::HeadlessDisplay& display)
      : display_(display), deadline_(std::chrono::steady_clock::now() + kPatience), thread_([this] { Watch(); }) {}
  ~BoxAnswerer() { Stop(); }
  // Can be called more than once, as the destructor does again; boxes_ is read only after the
  // join, so the copy returned is complete.
  std::vector<std::wstring> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return boxes_;
  }
  bool TimedOut() const { return std::chrono::steady_clock::now() >= deadline_; }

 private:
  void Watch() {
    while (!stop_ && !TimedOut()) {
      // Polls every 2 ms until a box shows or the deadline passes.
      const std::wstring screen = display_.Dump();
      if (!BoxShown(screen)) {
        std::this_thread::sleep_for(2ms);
        continue;
      }
      // After Enter it waits for the box to leave the screen, so one box is never recorded twice.
      boxes_.push_back(screen);
      display_.InjectKey(VK_RETURN);
      while (!stop_ && BoxShown(display_.Dump()) && !TimedOut()) std::this_thread::sleep_for(2ms);
    }
  }

  zel::HeadlessDisplay& display_;
  const std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  std::vector<std::wstring> boxes_;
  std::thread thread_;
};

std::vector<std::wstring> WizardTest::WhileBoxesAnswered(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  BoxAnswerer answerer(driver_->Display());
  // work runs on its own thread because it may block until the UI thread handles its messages;
  // this thread keeps pumping until it finishes or the deadline passes.
  std::thread worker([&] {
    work();
    done = true;
  });
  while (!done && !answerer.TimedOut()) {
    driver_->Pump();
    std::this_thread::sleep_for(1ms);
  }
  // A worker still waiting on the window is let go by its end.
  if (!done && window_) window_->DestroyWindow();
  // The join always waits for the worker, whether it finished or was released by the DestroyWindow
  // above.
  worker.join();
  driver_->Pump();
  // done is checked after the join, so a run that only ended because the window was destroyed
  // still fails.
  EXPECT_TRUE(done) << "the work did not finish in time";
  return answerer.Stop();
}

std::vector<std::wstring> WizardTest::AnsweringBoxes(const std::function<void()>& work) {
  BoxAnswerer answerer(driver_->Display());
  // work runs on this thread, so any box it opens runs its own modal loop here while the answerer
  // closes it from its thread; the pump afterwards handles what closing left queued.
  work();
  driver_->Pump();
  return answerer.Stop();
}

}  // namespace zeltest
