#pragma once
// The main window on the headless display, in a sandbox installation: the program poses as
// SANDBOX/Bin/ZelServerConfig with the theme beside it and its own configure.DATA, the engine
// libraries are this build's, and the named locks live in the sandbox.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/VaneDriver.h"
#include "ui/MainDlg.h"

namespace zeltest {

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // configure.DATA's CONFIGURE section; call before Open.
  void WriteStore(const std::string& lines);
  std::wstring Stored(const wchar_t* key);  // "<missing>" when absent
  // Creates and shows the main window with `factory` (the program's by default).
  void Open(CMainDlg::PageFactory factory = {});

  std::wstring Screen() { return driver_->Screen(); }
  bool OnScreen(const std::wstring& text) { return Screen().find(text) != std::wstring::npos; }
  std::wstring ElementText(WORD id);
  DWORD ElementStyle(WORD id);

  // Runs `work` on a thread of its own (as an apply worker would) while this thread pumps
  // messages; every message box that opens meanwhile is read off the screen and closed with
  // Enter. Returns the screens of those boxes, in order.
  std::vector<std::wstring> WhileBoxesAnswered(const std::function<void()>& work);
  // The same for work on this thread (the UI thread), such as a button's handler.
  std::vector<std::wstring> AnsweringBoxes(const std::function<void()>& work);

  std::filesystem::path sandbox_;
  std::unique_ptr<zel::vanetest::VaneDriver> driver_;
  std::unique_ptr<CMessageLoop> loop_;
  std::unique_ptr<CMainDlg> window_;
};

}  // namespace zeltest
