// The main window around the end of a run: a close while an apply runs, the run log view, and
// the outcome the program prints when the wizard ends.
#include <string>

#include "WizardFixture.h"
#include "app/RunLog.h"
#include "deploy/DeployOperations.h"
#include "platform/Strings.h"
#include "ui/RunOutcome.h"

namespace zeltest {
namespace {

constexpr wchar_t kQuestion[] = L"配置仍在进行中";
constexpr wchar_t kLeftLine[] = L"wizard closed during the apply: the tools it started were left running";

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

bool RunLogHas(const std::wstring& part) {
  for (const std::wstring& line : zel::ReadRunLogTail(50)) {
    if (Has(line, part)) return true;
  }
  return false;
}

class LeavingTest : public WizardTest {
 protected:
  void TearDown() override {
    CDeployOperations::Instance().ReleaseApplyMutex();
    WizardTest::TearDown();
  }
  // WM_CLOSE as Ctrl+Q sends it; `inside` runs in the question's loop, if one opens.
  void Close(std::function<void()> inside) {
    driver_->WhileModal(std::move(inside));
    SendMessageW(window_->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(driver_->TimedOut());
  }
};

TEST_F(LeavingTest, AClosingDuringAnApplyAsksAndOnlyLeavingEndsTheWizard) {
  Open();
  CDeployOperations& ops = CDeployOperations::Instance();
  ASSERT_FALSE(ops.IsApplyRunning());  // taken, as a page's Apply takes it
  std::wstring question;
  // Enter on the default button, and Esc: both stay.
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    Close([&] {
      question = driver_->Screen();
      driver_->Key(key);
    });
    EXPECT_TRUE(Has(question, kQuestion)) << zel::WideToUtf8(question);
    EXPECT_TRUE(window_->IsWindow());
  }
  EXPECT_EQ(window_->Outcome().end, zel::RunEnd::ClosedWithoutApplying);
  EXPECT_FALSE(RunLogHas(kLeftLine));

  Close([&] {
    driver_->Key(VK_LEFT);  // to "退出"
    driver_->Key(VK_RETURN);
  });
  EXPECT_FALSE(window_->IsWindow());
  EXPECT_EQ(loop_->Run(), 2);
  EXPECT_EQ(window_->Outcome().end, zel::RunEnd::LeftDuringApply);
  EXPECT_TRUE(RunLogHas(kLeftLine));
  EXPECT_TRUE(ops.HoldsApplyMutex());  // the apply never finished: nothing pretends it did
}

TEST_F(LeavingTest, AClosingThatArrivesWhileTheQuestionIsOpenIsCarriedOutAfterIt) {
  Open();
  CDeployOperations& ops = CDeployOperations::Instance();
  ASSERT_FALSE(ops.IsApplyRunning());
  Close([&] {
    // The apply succeeds meanwhile: its worker posts the close.
    ops.ReleaseApplyMutex();
    PostMessageW(window_->m_hWnd, WM_CLOSE, 0, 0);
    driver_->Pump();
    EXPECT_TRUE(window_->IsWindow());  // not under the open question
    driver_->Key(VK_RETURN);           // "继续等待"
  });
  EXPECT_FALSE(window_->IsWindow());
  EXPECT_EQ(loop_->Run(), 2);
  EXPECT_FALSE(RunLogHas(kLeftLine));
}

// Alt+L calls ShowRunLog (the end-to-end tests press it); here the view is opened directly, so
// that the steps inside it run in its own loop.
TEST_F(LeavingTest, TheRunLogViewShowsTheEndOfTheLogUnderItsPathAndScrolls) {
  for (int i = 1; i <= 40; ++i) WriteRunLog(L"call deploy step %d: result = %d", i, i);
  Open();
  std::wstring atEnd, atStart, afterPage, afterWheel;
  driver_->WhileModal([&] {
    atEnd = driver_->Screen();
    driver_->Key(VK_HOME);
    atStart = driver_->Screen();
    driver_->Key(VK_NEXT);
    afterPage = driver_->Screen();
    driver_->Wheel(40, 10, -1);
    afterWheel = driver_->Screen();
    driver_->Key(VK_ESCAPE);
  });
  EXPECT_TRUE(window_->ShowRunLog());
  EXPECT_FALSE(driver_->TimedOut());
  EXPECT_TRUE(Has(atEnd, zel::RunLogPath())) << zel::WideToUtf8(atEnd);
  EXPECT_TRUE(Has(atEnd, L"step 40: result = 40"));
  EXPECT_FALSE(Has(atEnd, L"step 1: "));
  EXPECT_TRUE(Has(atEnd, L"24-40/40"));
  EXPECT_TRUE(Has(atStart, L"step 1: result = 1"));
  EXPECT_TRUE(Has(atStart, L"1-17/40"));
  EXPECT_TRUE(Has(afterPage, L"17-33/40"));
  EXPECT_TRUE(Has(afterWheel, L"20-36/40"));
  EXPECT_TRUE(window_->IsWindow());
  EXPECT_FALSE(Has(Screen(), zel::RunLogPath()));
}

TEST(RunOutcome, EachEndIsOneLineWithTheRunLog) {
  struct Case {
    zel::RunOutcome outcome;
    const char* line;
  } const cases[] = {
      {zel::OutcomeOfApply(0, L"", L"配置成功！"), "ZelServerConfig: applied; run log: /b/x.log"},
      {zel::OutcomeOfApply(5, L"", L"您输入的设置参数"), "ZelServerConfig: nothing changed; run log: /b/x.log"},
      {zel::OutcomeOfApply(1, L"启用新配置失败！", L"配置失败！\n请备份"),
       "ZelServerConfig: failed at 启用新配置失败！; run log: /b/x.log"},
      // No status: the box's first line; no box either: the code.
      {zel::OutcomeOfApply(3, L"", L"确认密码不一致，请修改"), "ZelServerConfig: failed at 确认密码不一致，请修改; run log: /b/x.log"},
      {zel::OutcomeOfApply(9, L"", L""), "ZelServerConfig: failed at result code 9; run log: /b/x.log"},
      {{zel::RunEnd::Failed, L"a\nb"}, "ZelServerConfig: failed at a b; run log: /b/x.log"},
      {{}, "ZelServerConfig: closed without applying; run log: /b/x.log"},
      {{zel::RunEnd::LeftDuringApply, {}},
       "ZelServerConfig: closed during the apply (the suite's tools it started may still run); run log: /b/x.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::DescribeRunEnd(c.outcome, L"/b/x.log"), c.line);
}

}  // namespace
}  // namespace zeltest
