// The open-file dialog on the headless display, driven by keys and the mouse over a fixture
// tree: nested and hidden entries, an unreadable directory, Chinese and very long names and a
// directory of 10,000 files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "platform/window/CommonDialog.h"
#include "testing/VaneDriver.h"
#include "ui/FileChooser.h"
#include "ui/VaneLibraries.h"

namespace {

namespace fs = std::filesystem;
namespace ids = zel::chooser_ids;

// Page the chooser is built from, under the theme directory fixed at build time; every Run and the
// GetOpenFileNameW test show it.
const std::wstring kPage = zel::Utf8ToWide(ZEL_THEME_DIR) + L"/FileChooser.xml";
// "long_" plus 200 'x' plus ".key" is 209 characters: wider than the list, and longer with the
// tree's path than the 60-character buffer in the last test.
const std::wstring kLongName = L"long_" + std::wstring(200, L'x') + L".key";
// Every character here is wide and takes two columns, so cutting it to the list must count display
// width, not characters.
const std::wstring kLongChinese = L"很长的中文证书文件名称很长的中文证书文件名称很长的中文证书文件名称很长的中文.pem";

// Writes one byte so the file exists. A stream that fails to open writes nothing and reports
// nothing.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

class FileChooserTest : public ::testing::Test {
 protected:
  // Builds the fixture tree once for the whole suite under a fresh mkdtemp directory. Only the
  // unreadable-directory test changes it, and it puts "gone" back before it ends.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/zel-chooser-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tree_ = pattern;
    fs::create_directories(tree_ / "alpha" / "inner");
    Touch(tree_ / "alpha" / "deep.txt");
    fs::create_directories(tree_ / ".hiddendir");
    Touch(tree_ / ".hidden");
    Touch(tree_ / "b.txt");
    // The 0xff byte makes this name invalid UTF-8. The list shows it with U+FFFD in its place.
    Touch(tree_ / "bad\xff.bin");  // not UTF-8
    fs::create_directories(tree_ / "gone");
    fs::create_directories(tree_ / "locked");
    Touch(tree_ / "locked" / "secret");
    // Mode 0 makes "locked" unreadable to anyone but root. TearDownTestSuite has to give the mode
    // back before remove_all can reach "secret".
    chmod((tree_ / "locked").c_str(), 0);
    fs::create_directories(tree_ / zel::WideToUtf8(L"中文目录"));
    Touch(tree_ / zel::WideToUtf8(L"中文目录") / zel::WideToUtf8(L"证书.pem"));
    Touch(tree_ / zel::WideToUtf8(kLongName));
    Touch(tree_ / zel::WideToUtf8(kLongChinese));
    fs::create_directories(tree_ / "big");
    // Empty files f00000 to f09999. Zero-padding keeps text order equal to number order, so End
    // lands on f09999. Sixteen chars hold "f", five digits and the terminator.
    for (int i = 0; i < 10000; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%05d", i);
      std::ofstream(tree_ / "big" / name);
    }
  }
  static void TearDownTestSuite() {
    chmod((tree_ / "locked").c_str(), 0700);
    fs::remove_all(tree_);
  }

  // Each test gets a new 80 by 24 headless driver and the engine libraries. The request opens the
  // tree's root with one match-all filter.
  void SetUp() override {
    std::wstring error;
    driver_ = zel::vanetest::VaneDriver::Start(80, 24, &error);
    ASSERT_TRUE(driver_) << zel::WideToUtf8(error);
    ASSERT_EQ(zel::LoadVaneLibraries(zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH)),
              S_OK);
    request_.filters = {{L"All Files (*.*)", L"*.*"}};
    request_.initialDir = Dir();
    // 259 leaves one place for the terminator of a 260-character buffer.
    request_.maxPathLength = 259;
  }
  void TearDown() override {
    // Drops the provider RegisterFileChooser installs, so the next test starts without one.
    zel::SetFileChooserProvider({});
    driver_.reset();
  }

  // The tree's root, or a path below it, as a wide string with '/' separators. Result paths are
  // compared in this form.
  static std::wstring Dir(const std::string& below = "") {
    return zel::Utf8ToWide((below.empty() ? tree_ : tree_ / below).string());
  }

  // Shows the chooser and runs `steps` inside it.
  zel::FileChooserResult Run(const std::function<void()>& steps) {
    // ShowFileChooser blocks until the box closes, so the steps are queued first and run while it
    // is open. Every steps function must close the box or the driver reports a timeout.
    driver_->WhileModal(steps);
    zel::FileChooserResult result = zel::ShowFileChooser(request_, kPage);
    EXPECT_FALSE(driver_->TimedOut());
    return result;
  }

  zel::ComPtr<IVaneListBox> List() {
    zel::ComPtr<IVaneListBox> list;
    // Returns an empty pointer if the list is missing or lacks the interface. The helpers below
    // call through it unchecked.
    if (zel::ComPtr<IVaneElement> e = driver_->Find(ids::kList)) e->QueryInterface(IID_IVaneListBox, list.PutVoid());
    return list;
  }
  std::vector<std::wstring> Rows() {
    std::vector<std::wstring> rows;
    int count = 0;
    List()->GetRowCount(&count);
    // GetRow writes into a string appended just before, so rows keeps the list's order.
    for (int i = 0; i < count; ++i) List()->GetRow(i, &rows.emplace_back());
    return rows;
  }
  int Selection() {
    // -2 is left when the call writes nothing, which no row index or "none" value can be mistaken
    // for.
    int at = -2;
    List()->GetSelection(&at);
    return at;
  }
  int Top() {
    int at = -2;
    List()->GetTopRow(&at);
    return at;
  }
  // Moves the selection to the row `text` with Home and Down.
  void SelectRow(const std::wstring& text) {
    const std::vector<std::wstring> rows = Rows();
    const auto it = std::find(rows.begin(), rows.end(), text);
    ASSERT_NE(it, rows.end()) << zel::WideToUtf8(text);
    driver_->Key(VK_HOME);
    for (auto i = rows.begin(); i != it; ++i) driver_->Key(VK_DOWN);
  }
  // Searches the whole screen's text, so a match can fall on any row, in or out of the list.
  bool OnScreen(const std::wstring& text) { return driver_->Screen().find(text) != std::wstring::npos; }

  static fs::path tree_;
  std::unique_ptr<zel::vanetest::VaneDriver> driver_;
  zel::FileChooserRequest request_;
};
fs::path FileChooserTest::tree_;

// Expects ".." first, then directories, then files, each group sorted, with hidden names included.
TEST_F(FileChooserTest, ListsDirectoriesFirstSortedWithHiddenNamesAndChoosesByKeys) {
  std::vector<std::wstring> rows;
  const zel::FileChooserResult result = Run([&] {
    rows = Rows();
    SelectRow(L"alpha/");
    driver_->Key(VK_RETURN);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"..", L"inner/", L"deep.txt"}));
    // End selects the last row, deep.txt, and Return chooses it, which closes the box.
    driver_->Key(VK_END);
    driver_->Key(VK_RETURN);
  });
  // Dot names come before letters in each group, and the Chinese and long names come last.
  const std::vector<std::wstring> expected = {
      L"..",    L".hiddendir/", L"alpha/",  L"big/",     L"gone/",  L"locked/", L"中文目录/",
      L".hidden", L"b.txt",     L"bad\uFFFD.bin", kLongName, kLongChinese};
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(result.chosen);
  EXPECT_EQ(result.path, Dir("alpha/deep.txt"));
}

TEST_F(FileChooserTest, UpGoesToTheParentWithTheDirectoryLeftSelected) {
  const zel::FileChooserResult result = Run([&] {
    SelectRow(L"中文目录/");
    driver_->Key(VK_RETURN);
    EXPECT_TRUE(OnScreen(L"证书.pem"));
    driver_->Key(VK_HOME);  // ".."
    driver_->Key(VK_RETURN);
    // After going up, the selection is the row of the directory just left, not the top.
    EXPECT_EQ(Rows()[static_cast<std::size_t>(Selection())], L"中文目录/");
    driver_->Key(VK_ESCAPE);
  });
  EXPECT_FALSE(result.chosen);
  // Escape is a cancel, so the result is neither chosen nor failed.
  EXPECT_FALSE(result.failed);
}

TEST_F(FileChooserTest, ATypedPathIsResolvedAgainstTheDirectory) {
  struct Case {
    std::wstring typed;
    std::wstring chosen;
  } const cases[] = {
      {L"alpha/deep.txt", Dir("alpha/deep.txt")},
      {L"./alpha/../b.txt", Dir("b.txt")},
      {Dir("alpha/inner") + L"/new.key", Dir("alpha/inner/new.key")},  // an absolute path, not yet there
  };
  // Each case opens a new box. Relative paths are resolved against the current directory with "."
  // and ".." folded, and an absolute path is taken even for a file that does not exist yet.
  for (const Case& c : cases) {
    const zel::FileChooserResult result = Run([&] {
      // Tab moves focus from the list to the file-name entry.
      driver_->Key(VK_TAB);  // to the entry
      driver_->Type(c.typed);
      driver_->Key(VK_RETURN);
    });
    EXPECT_TRUE(result.chosen) << zel::WideToUtf8(c.typed);
    EXPECT_EQ(result.path, c.chosen);
  }
  // A typed directory is opened; typing in the list goes on into the entry.
  const zel::FileChooserResult result = Run([&] {
    // Focus starts in the list. Typing there moves focus into the entry, carrying the text.
    driver_->Type(L"alpha");
    EXPECT_EQ(driver_->FocusedId(), ids::kFileName);
    driver_->Key(VK_RETURN);
    // Return on a directory name opens it and clears the entry rather than choosing it.
    EXPECT_EQ(driver_->Text(ids::kDirectory), Dir("alpha"));
    EXPECT_EQ(driver_->Text(ids::kFileName), L"");
    driver_->Type(L"deep.txt");
    driver_->Key(VK_RETURN);
  });
  EXPECT_EQ(result.path, Dir("alpha/deep.txt"));
}

TEST_F(FileChooserTest, EscapeAndTheCancelButtonChooseNothing) {
  EXPECT_FALSE(Run([&] { driver_->Key(VK_ESCAPE); }).chosen);
  EXPECT_FALSE(Run([&] {
                 driver_->Type(L"b.txt");
                 driver_->Click(ids::kCancel);
               }).chosen);
}

// "gone" is checked always. "locked" is checked only when not running as root, because root reads
// a mode-000 directory.
TEST_F(FileChooserTest, AnUnreadableDirectorySaysSoAndStillLeadsUp) {
  std::vector<std::string> cases = {"gone"};
  if (geteuid() != 0) cases.push_back("locked");
  else std::fprintf(stderr, "running as root: the mode-000 directory is readable, only the vanished one is tried\n");
  for (const std::string& name : cases) {
    const zel::FileChooserResult result = Run([&] {
      SelectRow(zel::Utf8ToWide(name) + L"/");
      // Removed after the rows were read, so the row is still listed when Return tries to open it.
      if (name == "gone") fs::remove(tree_ / "gone");
      driver_->Key(VK_RETURN);
      EXPECT_EQ(Rows(), std::vector<std::wstring>{L".."}) << name;
      EXPECT_NE(driver_->Text(ids::kStatus).find(L"无法读取此目录"), std::wstring::npos) << name;
      EXPECT_TRUE(OnScreen(L"无法读取此目录")) << name;
      // ".." is the only row and is selected, so Return goes up. Leaving the directory clears the
      // status text.
      driver_->Key(VK_RETURN);  // ".." still works
      EXPECT_EQ(driver_->Text(ids::kStatus), L"") << name;
      driver_->Key(VK_ESCAPE);
    });
    EXPECT_FALSE(result.chosen);
    // Recreated so later tests and suites see the tree as built.
    if (name == "gone") fs::create_directories(tree_ / "gone");
  }
}

// Choosing the U+FFFD row puts an error in the status and keeps the box open. The shown name is
// not the file's real bytes.
TEST_F(FileChooserTest, ANameThatIsNotUtf8IsShownButNeverChosenUnderAnotherName) {
  const zel::FileChooserResult result = Run([&] {
    SelectRow(L"bad\uFFFD.bin");
    driver_->Key(VK_RETURN);
    EXPECT_NE(driver_->Text(ids::kStatus).find(L"无法打开"), std::wstring::npos);
    driver_->Key(VK_ESCAPE);
  });
  EXPECT_FALSE(result.chosen);
}

TEST_F(FileChooserTest, LongAndChineseNamesAreCutToTheListByDisplayWidth) {
  Run([&] {
    const RECT list = driver_->ScreenCells(ids::kList);
    // Handles pending drawing before the screen is read.
    driver_->Pump();
    const zel::Surface screen = driver_->Display().Screen();
    // The list's right frame stays in its column on every row, wide characters or not.
    const char32_t frame = screen.At(list.left, list.top + 1).ch;
    for (int y = list.top + 1; y < list.bottom - 1; ++y)
      EXPECT_EQ(screen.At(list.right - 1, y).ch, frame) << zel::WideToUtf8(driver_->ScreenRow(y));
    EXPECT_TRUE(OnScreen(L"很长的中文证书"));
    EXPECT_TRUE(OnScreen(L"long_xxxx"));
    driver_->Key(VK_ESCAPE);
  });
}

TEST_F(FileChooserTest, TenThousandFilesScrollByKeysWheelAndClick) {
  const zel::FileChooserResult result = Run([&] {
    SelectRow(L"big/");
    driver_->Key(VK_RETURN);
    // 10,000 files plus "..".
    ASSERT_EQ(Rows().size(), 10001u);
    driver_->Key(VK_END);
    EXPECT_EQ(Selection(), 10000);
    EXPECT_TRUE(OnScreen(L"f09999"));
    // Page Up moves the selection back by a page, away from index 10000.
    driver_->Key(VK_PRIOR);
    EXPECT_LT(Selection(), 10000);
    // The wheel moves the view, not the selection.
    const int selected = Selection();
    const int top = Top();
    const RECT list = driver_->ScreenCells(ids::kList);
    // One notch up scrolls the view three rows, e.g. top 9990 becomes 9987, while the selection
    // stays put.
    driver_->Wheel(list.left + 3, list.top + 3, 1);  // up
    EXPECT_EQ(Top(), top - 3);
    EXPECT_EQ(Selection(), selected);
    // A click selects a row, a second click on it chooses it.
    driver_->ClickCell(list.left + 3, list.top + 1);
    EXPECT_EQ(Selection(), Top());
    driver_->ClickCell(list.left + 3, list.top + 1);
  });
  EXPECT_TRUE(result.chosen);
  // Compares only the prefix; the extra two characters are the '/' and the 'f' that every file in
  // "big" begins with.
  EXPECT_EQ(result.path.substr(0, Dir("big").size() + 2), Dir("big") + L"/f");
}

TEST_F(FileChooserTest, GetOpenFileNameFillsTheBufferAndNeverCutsAPath) {
  // Installs the chooser as GetOpenFileNameW's provider; TearDown removes it.
  zel::RegisterFileChooser(kPage);
  wchar_t file[260] = L"";
  OPENFILENAMEW ofn;
  ofn.lpstrFilter = L"All Files (*.*)\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = 260;
  const std::wstring initial = Dir();
  ofn.lpstrInitialDir = initial.c_str();
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
  // Queued before GetOpenFileNameW, which blocks while the box is open.
  driver_->WhileModal([&] {
    EXPECT_EQ(driver_->Text(ids::kFilter), L"All Files (*.*)");
    SelectRow(L"b.txt");
    driver_->Key(VK_RETURN);
  });
  EXPECT_EQ(GetOpenFileNameW(&ofn), TRUE);
  EXPECT_EQ(std::wstring(file), Dir("b.txt"));
  // Offset of "b.txt": the directory's length plus one for the '/'.
  EXPECT_EQ(ofn.nFileOffset, Dir().size() + 1);
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  // A buffer too small for the long name: the box says so and stays open.
  ofn.nMaxFile = 60;
  file[0] = 0;
  driver_->WhileModal([&] {
    SelectRow(kLongName);
    driver_->Key(VK_RETURN);
    EXPECT_NE(driver_->Text(ids::kStatus).find(L"路径太长"), std::wstring::npos);
    driver_->Key(VK_ESCAPE);
  });
  // The box was left with Escape, so FALSE with no extended error, and the buffer keeps its empty
  // string.
  EXPECT_EQ(GetOpenFileNameW(&ofn), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // a cancel
  EXPECT_EQ(file[0], 0);
}

}  // namespace
