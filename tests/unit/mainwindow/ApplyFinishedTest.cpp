// What the main window makes of each apply-finished notification.
#include <algorithm>
#include <fstream>

#include "WizardFixture.h"
#include "app/InstallPaths.h"
#include "app/StringTable.h"
#include "deploy/DeployOperations.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "ui/MainWindowServices.h"

namespace zeltest {
namespace {

// Text found only in the box that shows the QR code, which tells that box apart from the others.
constexpr wchar_t kQrBoxMark[] = L"请用手机上的动态口令";

// The text's beginning, which a box shows on one row whatever it wraps after.
std::wstring Lead(const wchar_t* text) {
  const std::wstring all(text);
  // Takes the text up to its first newline, at most 8 characters; with no newline, find gives npos
  // and the minimum leaves 8. For example, "配置失败！\n请备份" gives its first 5 characters.
  return all.substr(0, std::min<std::size_t>(all.find(L'\n'), 8));
}

TEST_F(WizardTest, EachOutcomeShowsItsBoxRecordsSuccessAndReleasesTheLock) {
  struct Case {
    int code;
    // Under code 0 the detail chooses the box: 111 with the image gives kMsg213 together with the
    // QR box, 111 without it gives kMsg232, and 7 gives no box.
    int detail;
    bool qrImage;          // the password step left its image
    const wchar_t* text;   // the box's text; null: no box
    bool qrBox;
    bool recorded;         // servertype and enable written
  } const cases[] = {
      {0, 0, false, zel::msg::kMsg213, false, true},
      {0, 111, true, zel::msg::kMsg213, true, true},
      {0, 111, false, zel::msg::kMsg232, false, true},
      {0, 7, true, nullptr, false, true},
      {1, 0, false, zel::msg::kMsg210, false, false},
      {2, 0, false, zel::msg::kMsg211, false, false},
      {3, 0, false, zel::msg::kMsg212, false, false},
      {4, 0, false, zel::msg::kMsg209, false, false},
      {5, 3, false, zel::msg::kMsg215, false, false},
      {6, 0, false, zel::msg::kMsg216, false, false},
      {7, 0, false, zel::msg::kMsg218, false, false},
      {8, 0, false, zel::msg::kMsg217, false, false},
      {9, 0, false, nullptr, false, false},
      {-1, 0, false, nullptr, false, false},
  };
  Open();
  // Choosing the kMsg204 entry selects role 3, whose enable word is "download".
  window_->RoleSelector().OnListItemClicked(zel::msg::kMsg204);  // role 3, nothing stored yet
  const std::wstring qrImage = CInstallPaths::Instance().QrCodePath();
  CDeployOperations& ops = CDeployOperations::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " detail " << c.detail);
    WriteStore("");
    // A one-word file stands for the QR image that the password step leaves.
    if (c.qrImage) std::ofstream(zel::WideToUtf8(qrImage)) << "image";
    ASSERT_FALSE(ops.IsApplyRunning());  // taken, as a page's Apply takes it
    // The buttons are disabled first, so the style checks below show that NotifyApplyFinished
    // enables them again.
    window_->DisableButtons();

    LRESULT answer = -1;
    // The call runs inside WhileBoxesAnswered, which returns the text of each box opened
    // meanwhile.
    const std::vector<std::wstring> boxes = WhileBoxesAnswered([&] { answer = zel::NotifyApplyFinished(c.code, c.detail); });

    EXPECT_EQ(answer, 0);
    ASSERT_EQ(boxes.size(), c.text != nullptr ? 1u : 0u);
    if (c.text != nullptr) {
      EXPECT_NE(boxes[0].find(Lead(c.text)), std::wstring::npos) << zel::WideToUtf8(boxes[0]);
      EXPECT_EQ(boxes[0].find(kQrBoxMark) != std::wstring::npos, c.qrBox);
    }
    // WriteStore("") empties the store, so cases that record nothing must find both keys still
    // missing.
    EXPECT_EQ(Stored(L"servertype"), c.recorded ? L"3" : L"<missing>");
    EXPECT_EQ(Stored(L"enable"), c.recorded ? L"download" : L"<missing>");
    // The image is kept only where it existed and no QR box showed it; after a QR box it is gone.
    EXPECT_EQ(zel::PathFileExists(qrImage), c.qrImage && !c.qrBox);
    EXPECT_EQ(ElementStyle(CMainDlg::kBackId) & VANE_STYLE_DISABLED, 0u);
    EXPECT_EQ(ElementStyle(CMainDlg::kApplyId) & VANE_STYLE_DISABLED, 0u);
    EXPECT_FALSE(ops.IsApplyRunning()) << "the apply lock was kept";
    // Releases whatever the IsApplyRunning check took, so the next case starts with the lock free.
    ops.ReleaseApplyMutex();
    zel::RemoveFile(qrImage);
  }
}

TEST_F(WizardTest, TheEnableWordFollowsTheRole) {
  const std::pair<const wchar_t*, const wchar_t*> roles[] = {
      {zel::msg::kMsg202, L"web"}, {zel::msg::kMsg203, L"app"},      {zel::msg::kMsg204, L"download"},
      {zel::msg::kMsg220, L"logcache"}, {zel::msg::kMsg226, L"report"}, {zel::msg::kMsg228, L"log"},
  };
  Open();
  for (const auto& [name, word] : roles) {
    window_->RoleSelector().OnListItemClicked(name);
    WhileBoxesAnswered([] { zel::NotifyApplyFinished(0, 0); });
    // servertype records the role number, and enable records the word the table pairs with the
    // role.
    EXPECT_EQ(Stored(L"servertype"), std::to_wstring(window_->CurrentRole()));
    EXPECT_EQ(Stored(L"enable"), word);
  }
}

TEST_F(WizardTest, ASuccessThatCannotBeRecordedIsReportedAsAFailure) {
  Open();
  // A directory where the file should be: nothing can be written.
  std::filesystem::remove(sandbox_ / "Bin/configure.DATA");
  std::filesystem::create_directory(sandbox_ / "Bin/configure.DATA");
  LRESULT answer = 0;
  const std::vector<std::wstring> boxes = WhileBoxesAnswered([&] { answer = zel::NotifyApplyFinished(0, 0); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(Lead(zel::msg::kMsg210)), std::wstring::npos);
  EXPECT_EQ(boxes[0].find(zel::msg::kMsg213), std::wstring::npos);
  // Here the answer is 1, whereas every outcome in the first test answers 0.
  EXPECT_EQ(answer, 1);  // the worker keeps the wizard open
  // The status line names the store failure instead of the success text.
  EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), zel::msg::kStoreWriteFailed);
}

}  // namespace
}  // namespace zeltest
