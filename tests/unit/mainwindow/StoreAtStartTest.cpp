// A configure.DATA that exists but cannot be read is named in the status line when the wizard
// starts, so that the defaults the pages then show are not taken for stored values.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "WizardFixture.h"

#include "config/ConfigStore.h"
#include "platform/AtomicFile.h"

namespace zeltest {
namespace {

namespace fs = std::filesystem;

TEST_F(WizardTest, AnUnreadableStoreIsNamedInTheStatusLine) {
  const fs::path store = sandbox_ / "Bin/configure.DATA";
  struct Case {
    const char* name;
    std::function<void()> make;
    const wchar_t* reason;  // null: the status line stays empty
  } const cases[] = {
      {"a readable store", [] {}, nullptr},
      {"no store", [&] { fs::remove(store); }, nullptr},
      {"a directory", [&] { fs::remove(store); fs::create_directory(store); }, L"is a directory"},
      {"over the size limit",
       [&] { fs::resize_file(store, zel::kMaxEditableFileSize + 1); }, L"larger than 16 MiB"},
      {"a link to nothing",
       [&] { fs::remove(store); fs::create_symlink(sandbox_ / "gone", store); },
       L"a symbolic link to a file that does not exist"},
      {"a link to a directory",
       [&] { fs::remove(store); fs::create_directory_symlink(sandbox_ / "locks", store); }, L"is a directory"},
      {"a FIFO", [&] { fs::remove(store); ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); }, L"not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove_all(store, ignored);
    WriteStore("servertype=3\n");
    c.make();
    Open();
    const std::wstring expected =
        c.reason ? L"cannot read: " + zel::ConfigFilePath() + L": " + c.reason : std::wstring();
    EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), expected);
    if (c.reason) {
      EXPECT_TRUE(OnScreen(L"cannot read: "));
    }
    window_.reset();
  }
}

}  // namespace
}  // namespace zeltest
