#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/Strings.h"
#include "platform/window/Surface.h"
#include "ui/VaneEngine.h"
#include "unit/themes/ControlTable.h"

namespace {

std::wstring ThemeFile(const std::wstring& name) { return zel::Utf8ToWide(ZEL_THEME_DIR) + L"/" + name; }

class ThemeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(zel::LoadVaneLibraries(zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH)),
              S_OK);
    ASSERT_EQ(zel::CreateVaneRoot(&root_), S_OK);
  }
  zel::ComPtr<IVaneRoot> root_;
};

// The element the program would find for `entry` under a page built from its file.
zel::ComPtr<IVaneElement> Find(IVaneElement* pageRoot, const zeltest::ControlEntry& entry) {
  zel::ComPtr<IVaneElement> found;
  switch (entry.lookup) {
    case zeltest::Lookup::Root: {
      WORD id = 0;
      pageRoot->GetId(&id);
      if (id == entry.id) found = pageRoot;
      break;
    }
    case zeltest::Lookup::ChildOfRoot:
      pageRoot->FindChild(entry.id, FALSE, found.Put());
      break;
    case zeltest::Lookup::UnderRoot:
      pageRoot->FindChild(entry.id, TRUE, found.Put());
      break;
    case zeltest::Lookup::ChildOfParent: {
      zel::ComPtr<IVaneElement> parent;
      pageRoot->FindChild(entry.parent, TRUE, parent.Put());
      if (parent) parent->FindChild(entry.id, FALSE, found.Put());
      break;
    }
  }
  return found;
}

TEST_F(ThemeFiles, EveryControlTheProgramLooksUpIsThereWithItsKind) {
  std::set<std::wstring> files;
  for (const zeltest::ControlEntry& entry : zeltest::kControls) files.insert(entry.file);
  for (const std::wstring& file : files) {
    SCOPED_TRACE(zel::WideToUtf8(file));
    zel::ComPtr<IVaneElement> host;
    ASSERT_EQ(root_->CreateElement(L"container", host.Put()), S_OK);
    zel::ComPtr<IVaneElement> page;
    std::wstring error;
    ASSERT_EQ(zel::BuildPageUnder(ThemeFile(file), host.Get(), &page, &error), S_OK) << zel::WideToUtf8(error);
    for (const zeltest::ControlEntry& entry : zeltest::kControls) {
      if (file != entry.file) continue;
      const zel::ComPtr<IVaneElement> element = Find(page.Get(), entry);
      ASSERT_TRUE(element) << entry.id << " " << entry.what;
      std::wstring kind;
      element->GetClassName(&kind);
      EXPECT_EQ(kind, entry.kind) << entry.id << " " << entry.what;
    }
  }
}

TEST_F(ThemeFiles, ThemeFilesLoadAndTheIconIsAPicture) {
  zel::ComPtr<IVaneSkin> skin;
  ASSERT_EQ(root_->CreateSkin(skin.Put()), S_OK);
  EXPECT_EQ(skin->LoadThemeXml(ThemeFile(L"ZelServerConfig_theme.xml").c_str()), S_OK)
      << zel::WideToUtf8(zel::VaneErrorText(root_.Get()));
  EXPECT_EQ(skin->LoadThemeUi(ThemeFile(L"ZelServerConfig_theme.ui").c_str()), S_OK)
      << zel::WideToUtf8(zel::VaneErrorText(root_.Get()));
  // The icon is a PNG file: signature, then the header chunk with a size.
  std::ifstream file(zel::WideToUtf8(ThemeFile(L"Image/messagebox/msg_icon_info.png")), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_NE(bytes.substr(16, 8), std::string(8, '\0'));
}

// Every screen of its own (the main window, a dialog, a box) fits a terminal of 80 x 23 (a
// multiplexer's status row taken from 80 x 24) and shows one row of key help inside itself,
// short enough for its row. Role pages live inside the main window, which has the key help.
TEST(ThemeScreens, EachScreenFits80By23AndHasAKeyHelpRowThatFits) {
  const char* const screens[] = {"MainPage.xml",       "DefaultMessageBox.xml",  "DefaultMessageBox2.xml",
                                 "FailureMessageBox.xml", "TextView.xml",        "ReplaceCert.xml",
                                 "ConfigControlPage2.xml", "ConfigAppPage2.xml",    "FileChooser.xml"};
  const std::regex pageCell(R"re(<page[^>]*cell="0,0,(\d+),(\d+)")re");
  const std::regex keyHelp(R"re(<label[^>]*skin="keyhelp"[^>]*>)re");
  const std::regex cell(R"re(cell="(\d+),(\d+),(\d+),(\d+)")re");
  const std::regex text(R"re(text="([^"]*)")re");
  for (const char* name : screens) {
    SCOPED_TRACE(name);
    std::ifstream file(std::string(ZEL_THEME_DIR) + "/" + name);
    std::stringstream content;
    content << file.rdbuf();
    const std::string xml = content.str();
    std::smatch size;
    ASSERT_TRUE(std::regex_search(xml, size, pageCell));
    const int columns = std::stoi(size[1]), rows = std::stoi(size[2]);
    EXPECT_LE(columns, 80);
    EXPECT_LE(rows, 23);
    int helps = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), keyHelp); it != std::sregex_iterator(); ++it) {
      const std::string tag = it->str();
      std::smatch c, t;
      ASSERT_TRUE(std::regex_search(tag, c, cell)) << tag;
      ASSERT_TRUE(std::regex_search(tag, t, text)) << tag;
      ++helps;
      const int x = std::stoi(c[1]), y = std::stoi(c[2]), w = std::stoi(c[3]), h = std::stoi(c[4]);
      EXPECT_EQ(h, 1) << tag;
      EXPECT_LE(x + w, columns) << tag;
      EXPECT_LT(y, rows) << tag;
      EXPECT_LE(zel::TextWidth(zel::Utf8ToWide(t[1].str())), w) << tag;
    }
    // The main window has one for each step.
    EXPECT_EQ(helps, std::string(name) == "MainPage.xml" ? 2 : 1);
  }
}

}  // namespace

namespace {

// The field lists of the pages and dialogs number their controls for the keyboard; a `tab=` in
// their page files would be a second source that could disagree.
TEST(ThemeFileText, PageAndDialogFilesLeaveTheKeyboardOrderToTheirFieldLists) {
  for (const char* name : {"ConfigControlPage_tools.xml", "ConfigAppPage.xml", "ConfigUpdatePage.xml",
                           "ConfigLogPage.xml", "ConfigReportPage.xml", "ConfigLogAnalyzedPage.xml",
                           "ConfigControlPage2.xml", "ConfigAppPage2.xml", "ReplaceCert.xml"}) {
    std::ifstream in(std::string(ZEL_THEME_DIR) + "/" + name);
    ASSERT_TRUE(in) << name;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(" tab="), std::string::npos) << name;
  }
}

}  // namespace
