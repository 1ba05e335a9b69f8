#pragma once
// One fixture for every page's table: the main window on the headless display over a sandbox
// staged with the simulated suite. A row says what goes in (the store, the simulator's scenario,
// the entries typed over what the page shows) and what comes out (the result code, the status
// line, keys of the store afterwards, the tools called, in order) and, optionally, the marker of
// an unfinished apply and the focus afterwards. On every row the page's controls must be
// disabled while the worker runs and be as before once it ended. A page's test is its rows:
//
//   const PageRow kRows[] = {
//       {"loopback refused", "servertype=3\n", "", {{1301, L"127.0.0.1:8080"}},
//        1, msg::kMsg216, {{L"web_ip", kMissing}}, {}},
//   };
//   TEST_F(PageTableTest, UpgradePage) { RunRows(kUpgradeRole, kRows); }
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "unit/deploy_ops/Sandbox.h"
#include "unit/mainwindow/WizardFixture.h"

namespace zeltest {

// A key that the store must not have.
inline constexpr wchar_t kMissing[] = L"<missing>";

enum class Pending { kUnchecked, kNo, kYes };

struct PageRow {
  const char* name;
  std::string store;     // configure.DATA's CONFIGURE lines before (servertype included)
  std::string scenario;  // simulator rules ahead of "every tool succeeds"
  std::vector<std::pair<WORD, std::wstring>> entries;  // typed in; a check box takes L"1" / L"0"
  int code;                                            // the apply's result code
  std::wstring status;                                 // the status line afterwards
  std::vector<std::pair<std::wstring, std::wstring>> storeAfter;  // key, value (or kMissing)
  std::vector<zel::test::ToolCall> calls;                         // every tool call, in order
  // Runs once the page is shown, before the entries are typed: what a dialog would have handed
  // the page (a shared value), a file the apply needs. Optional.
  std::function<void()> before = {};
  // An earlier apply wrote the store and did not finish (its marker is there before), and
  // whether the marker is there afterwards (kUnchecked: a success must have removed it).
  bool pendingBefore = false;
  Pending pendingAfter = Pending::kUnchecked;
  // The control with the keyboard focus afterwards (0: not checked).
  WORD focusAfter = 0;
};

class PageTableTest : public WizardTest {
 protected:
  void SetUp() override;
  // Each row on a fresh main window showing the page of `role`.
  void RunRows(int role, const std::vector<PageRow>& rows);
  // One row; the code the main window was told (-1 when no notification came).
  void RunRow(int role, const PageRow& row);
  // The interactive controls of the role's page with their styles now.
  std::vector<std::pair<zel::ComPtr<IVaneElement>, DWORD>> PageControlStyles(int role) const;
  // The id of the control with the keyboard focus (0: none).
  WORD FocusedId() const;
};

}  // namespace zeltest
