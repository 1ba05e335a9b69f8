/*
 * Carries out each PageRow against a fresh main window. RunRow resets the sandbox, writes the
 * row's store and simulator scenario, opens the window, types the entries and applies, then waits
 * for the apply worker. It then compares the outcome box, status line, store keys, tool calls,
 * control styles, pending marker and focus with the row. PageControlStyles takes a snapshot of the
 * page's interactive controls before the apply, so the same controls can be checked while the
 * worker runs and after it ends. The apply mutex is released at the end of every row so that the
 * next row can start an apply.
 */
#include "unit/pages/PageTable.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "config/PendingApply.h"
#include "deploy/DeployOperations.h"
#include "pages/ConfigPageBase.h"
#include "pages/ApplyWorker.h"
#include "platform/Strings.h"
#include "ui/ApplyOutcome.h"

namespace zeltest {

void PageTableTest::SetUp() {
  WizardTest::SetUp();
  zel::test::Sandbox::Get().Reset();  // the program now poses in the staged installation
}

void PageTableTest::RunRows(int role, const std::vector<PageRow>& rows) {
  for (const PageRow& row : rows) {
    SCOPED_TRACE(row.name);
    RunRow(role, row);
  }
}

void PageTableTest::RunRow(int role, const PageRow& row) {
  zel::test::Sandbox& box = zel::test::Sandbox::Get();
  // The previous row's window is dropped first and then the sandbox is emptied, so each row starts
  // from its own store and an empty call list.
  window_.reset();
  box.Reset();
  box.WriteConfig("[CONFIGURE]\n" + row.store);
  box.SetScenario(row.scenario);
  if (row.pendingBefore) {
    ASSERT_TRUE(zel::MarkApplyPending());
  }
  Open();
  ASSERT_EQ(window_->CurrentRole(), role) << "the row's store must select the page's role";
  ASSERT_EQ(window_->OnNext(), S_OK);
  if (row.before) row.before();
  // Entries are typed in row order, so a later entry for the same control overwrites an earlier
  // one. A check box is checked only by exactly L"1", and any other text unchecks it.
  for (const auto& [id, text] : row.entries) {
    zel::ComPtr<IVaneElement> control = window_->FindElement(id);
    ASSERT_TRUE(control) << "no control " << id;
    std::wstring kind;
    control->GetClassName(&kind);
    if (kind == L"checkbox") {
      control->SetChecked(text == L"1" ? 1 : 0);
    } else {
      control->SetText(text.c_str());
    }
  }
  const std::vector<std::pair<zel::ComPtr<IVaneElement>, DWORD>> before = PageControlStyles(role);
  ASSERT_EQ(window_->OnApply(), S_OK);
  // The disabled check runs only while a worker is still running after OnApply returns, so a
  // refusal that never starts one skips it.
  if (zel::RunningApplyWorkers() > 0) {
    for (const auto& [control, style] : before) {
      DWORD now = 0;
      control->GetStyle(&now);
      EXPECT_NE(now & VANE_STYLE_DISABLED, 0u) << "a control took input while the worker ran";
    }
  }
  // The worker runs on its own thread; its outcome box is answered while this thread pumps.
  const std::vector<std::wstring> boxes = WhileBoxesAnswered([] {
    // Polls every 2 ms for at most 60 s. If the worker is still running at the deadline, the
    // checks below run against the state it has reached.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (zel::RunningApplyWorkers() > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // The expected box text comes from the outcome mapping for the row's code, and a code with no
  // text expects no box at all.
  const zel::ApplyOutcome outcome = zel::DescribeApplyOutcome(row.code, 0, false);
  ASSERT_EQ(boxes.size(), outcome.text != nullptr ? 1u : 0u);
  if (outcome.text != nullptr) {
    // The box wraps its text: its first characters stand for it.
    const std::wstring text = outcome.text;
    // Takes the first eight characters, or fewer when a newline comes sooner. With no newline,
    // find gives npos and min keeps eight.
    const std::wstring start = text.substr(0, std::min<std::size_t>(8, text.find(L'\n')));
    EXPECT_NE(boxes[0].find(start), std::wstring::npos) << zel::WideToUtf8(boxes[0]);
  }
  if (window_->IsWindow()) {
    EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), row.status);
  } else {
    EXPECT_EQ(row.code, 0) << "only a success closes the wizard";
    EXPECT_EQ(loop_->Run(), 2);  // the close the worker posted ended the loop
  }
  for (const auto& [key, value] : row.storeAfter) EXPECT_EQ(Stored(key.c_str()), value) << zel::WideToUtf8(key);
  EXPECT_EQ(box.Calls(), row.calls);
  if (window_->IsWindow()) {
    for (const auto& [control, style] : PageControlStyles(role)) {
      // Controls are matched to their snapshot by pointer, and only the disabled bit has to equal
      // what it was before the apply.
      const auto was = std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.first.Get() == control.Get(); });
      ASSERT_NE(was, before.end());
      EXPECT_EQ(style & VANE_STYLE_DISABLED, was->second & VANE_STYLE_DISABLED) << "not given back as it was";
    }
  }
  const bool pending = zel::ApplyPending();
  if (row.code == 0) {
    EXPECT_FALSE(pending) << "a success leaves no marker of an unfinished apply";
  }
  if (row.pendingAfter != Pending::kUnchecked) {
    EXPECT_EQ(pending, row.pendingAfter == Pending::kYes);
  }
  if (row.focusAfter != 0) {
    EXPECT_EQ(FocusedId(), row.focusAfter) << "the refused entry has the focus";
  }
  // The lock must already be free at this point, and it is released anyway so that a failed row
  // does not block the rows after it.
  EXPECT_FALSE(CDeployOperations::Instance().IsApplyRunning()) << "the apply lock was kept";
  CDeployOperations::Instance().ReleaseApplyMutex();
}

std::vector<std::pair<zel::ComPtr<IVaneElement>, DWORD>> PageTableTest::PageControlStyles(int role) const {
  std::vector<std::pair<zel::ComPtr<IVaneElement>, DWORD>> styles;
  // A page that is not a CConfigPageBase yields an empty list, so the style checks then pass
  // without looking at any control.
  auto* page = dynamic_cast<CConfigPageBase*>(window_->Page(role).get());
  if (page == nullptr) return styles;
  for (const zel::ComPtr<IVaneElement>& control : page->Binding().InteractiveControls()) {
    DWORD style = 0;
    control->GetStyle(&style);
    styles.emplace_back(control, style);
  }
  return styles;
}

WORD PageTableTest::FocusedId() const {
  WORD id = 0;
  if (zel::ComPtr<IVaneElement> focus = window_->FocusedControl()) focus->GetId(&id);
  return id;
}

}  // namespace zeltest
