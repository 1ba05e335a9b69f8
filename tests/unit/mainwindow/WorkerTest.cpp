// The apply worker's frame against the main window: every way it ends sends one notification,
// a store that refuses a write stops it before any tool, and the status line is reached safely
// from its thread.
#include <future>

#include "WizardFixture.h"
#include "config/ConfigKeys.h"
#include "app/StringTable.h"
#include "deploy/DeployOperations.h"
#include "pages/ApplySteps.h"
#include "pages/ApplyWorker.h"
#include "pages/PageMessages.h"
#include "ui/MainWindowServices.h"

namespace zeltest {
namespace {

using namespace std::chrono_literals;

const std::vector<zel::PageField> kOneField = {zel::Value(1301, zel::keys::kWebPort, L"8080")};

class WorkerTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    WriteStore("servertype=3\n");
    Open();
  }
  // Runs a job as Apply would: the lock taken and the buttons disabled first.
  std::vector<std::wstring> RunJob(zel::ApplyJob job, int& code) {
    EXPECT_FALSE(CDeployOperations::Instance().IsApplyRunning());
    window_->DisableButtons();
    return WhileBoxesAnswered([&] { code = zel::RunApplyJob(job); });
  }
  void ExpectEndedWithFailure(const std::vector<std::wstring>& boxes, const wchar_t* status) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"配置失败！"), std::wstring::npos);
    EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), status);
    EXPECT_EQ(ElementStyle(CMainDlg::kApplyId) & VANE_STYLE_DISABLED, 0u);
    EXPECT_FALSE(CDeployOperations::Instance().IsApplyRunning()) << "the apply lock was kept";
    CDeployOperations::Instance().ReleaseApplyMutex();
  }
};

TEST_F(WorkerTest, AStoreThatRefusesAWriteStopsTheApplyBeforeAnyTool) {
  std::filesystem::remove(sandbox_ / "Bin/configure.DATA");
  std::filesystem::create_directory(sandbox_ / "Bin/configure.DATA");
  bool toolsRan = false;
  zel::ApplyJob job{kOneField,
                    {window_->FindElement(CMainDlg::kStatusLineId)},  // any readable element
                    {
                        zel::WriteStore({zel::WriteValue(zel::keys::kWebPort, L"8081")}),
                        zel::Do([&](zel::ApplyContext&) { toolsRan = true; }),
                    },
                    3};
  int code = -1;
  const std::vector<std::wstring> boxes = RunJob(job, code);
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(toolsRan);
  ExpectEndedWithFailure(boxes, zel::msg::kStoreWriteFailed);
}

TEST_F(WorkerTest, ASuccessEndsWithTheSuccessBoxTheRoleRecordedAndTheWizardClosed) {
  bool laterStepRan = false;
  zel::ApplyJob job{kOneField,
                    {window_->FindElement(CMainDlg::kStatusLineId)},
                    {
                        zel::Do([](zel::ApplyContext&) { zel::SetMainStatusText(L"进行中"); }),
                        [](zel::ApplyContext&) { return zel::StopWith(0); },  // done early
                        zel::Do([&](zel::ApplyContext&) { laterStepRan = true; }),
                    },
                    3};
  int code = -1;
  const std::vector<std::wstring> boxes = RunJob(job, code);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(laterStepRan);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(zel::msg::kMsg213), std::wstring::npos);
  EXPECT_EQ(Stored(L"enable"), L"download");
  EXPECT_EQ(loop_->Run(), 2);  // the worker closed the wizard
  EXPECT_FALSE(CDeployOperations::Instance().IsApplyRunning());
  CDeployOperations::Instance().ReleaseApplyMutex();
}

TEST_F(WorkerTest, AnEntryThatCannotBeReadEndsTheApplyAsAFailure) {
  bool stepsRan = false;
  zel::ApplyJob job{kOneField, {nullptr}, {zel::Do([&](zel::ApplyContext&) { stepsRan = true; })}, 3};
  int code = -1;
  const std::vector<std::wstring> boxes = RunJob(job, code);
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(stepsRan);
  ExpectEndedWithFailure(boxes, zel::msg::kEntryUnreadable);
}

TEST_F(WorkerTest, AStatusTextFromAWorkerIsACopyShownOnTheUiThread) {
  int shown = 0;
  WhileBoxesAnswered([&] {
    std::wstring text = L"正在检测管理服务器信息有效性，请稍候……";
    shown = zel::SetMainStatusText(text);
    text.assign(text.size(), L'x');  // the caller's text may change at once
  });
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), zel::msg::kDetectingManagement);
}

TEST_F(WorkerTest, AfterTheWindowIsGoneAWorkerIsNeverKeptWaiting) {
  window_.reset();
  // The UI thread does not pump from here on: anything that waited for it would hang.
  auto status = std::async(std::launch::async, [] { return zel::SetMainStatusText(L"迟到的状态"); });
  auto notified = std::async(std::launch::async, [] { return zel::NotifyApplyFinished(0, 0); });
  ASSERT_EQ(status.wait_for(20s), std::future_status::ready);
  ASSERT_EQ(notified.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(status.get(), 0);
  EXPECT_EQ(notified.get(), 0);
  zel::CloseMainWindow();  // nothing to close: nothing happens
  EXPECT_EQ(zel::MainWindowHandle(), nullptr);
}

TEST_F(WorkerTest, ApplyWhileTheLockIsHeldShowsTheBusyBoxAndStartsNothing) {
  CDeployOperations& ops = CDeployOperations::Instance();
  ASSERT_FALSE(ops.IsApplyRunning());  // another apply holds the lock
  driver_->Key('N', zel::kModAlt);
  const std::vector<std::wstring> boxes = AnsweringBoxes([&] { EXPECT_EQ(window_->OnApply(), S_OK); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(L"配置向导正在检测"), std::wstring::npos);
  EXPECT_EQ(zel::RunningApplyWorkers(), 0);
  EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), L"");
  // With no worker of this wizard to enable them later, the buttons are usable again.
  EXPECT_EQ(ElementStyle(CMainDlg::kApplyId) & VANE_STYLE_DISABLED, 0u);
  ops.ReleaseApplyMutex();
}

}  // namespace
}  // namespace zeltest
