/*
 * Checks the table of install paths that CInstallPaths derives from the program's module path.
 * PosedProgram makes the test binary pretend to live at a chosen path and rebuilds the table, so
 * each test can compare accessors with the paths that pose should give. Its destructor drops the
 * pose and rebuilds again, so no test inherits another test's table. Further tests cover the root
 * directory, the single shared instance, the lock behind table creation, and a call made after the
 * table was destroyed at exit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include "app/InstallPaths.h"
#include "app/Locker.h"
#include "platform/Paths.h"

namespace {

// Poses the test binary as a program installed at `module` for the length of a test.
class PosedProgram {
 public:
  // Posing comes before the rebuild so that the rebuilt table is formed from the posed path.
  explicit PosedProgram(const std::wstring& module) {
    zel::PoseAsModule(module);
    zel::RebuildInstallPathsForTests();
  }
  // An empty path ends the pose, and the rebuild then restores a table for the unposed module.
  ~PosedProgram() {
    zel::PoseAsModule(L"");
    zel::RebuildInstallPathsForTests();
  }
};

using Accessor = const std::wstring& (CInstallPaths::*)() const;
// Holds one accessor, called through a member pointer, together with the path it must return and a
// name that tags a failure.
struct Entry { const char* name; Accessor get; const wchar_t* path; };

}  // namespace

// With the module at /Srv/Bin/Cfg the program directory is /Srv/Bin, and most entries sit there or
// under its themes directory. YiicScriptPath and PhpPath step up to /Srv, UserConfigPath keeps its
// ".." unresolved, and UnnamedPath is empty.
TEST(InstallPaths, EveryEntryOfAProgramAtSrvBinCfg) {
  PosedProgram posed(L"/Srv/Bin/Cfg");
  const CInstallPaths& p = CInstallPaths::Instance();
  const Entry entries[] = {
      {"BaseLibraryPath", &CInstallPaths::BaseLibraryPath, L"/Srv/Bin/ZelBase.dll"},
      {"EngineLibraryPath", &CInstallPaths::EngineLibraryPath, L"/Srv/Bin/vanes.dll"},
      {"EngineProxyPath", &CInstallPaths::EngineProxyPath, L"/Srv/Bin/Utils/VaneUIProxy.dll"},
      {"ThemeXmlPath", &CInstallPaths::ThemeXmlPath, L"/Srv/Bin/themes/ZelServerConfig/ZelServerConfig_theme.xml"},
      {"ThemeUiPath", &CInstallPaths::ThemeUiPath, L"/Srv/Bin/themes/ZelServerConfig/ZelServerConfig_theme.ui"},
      {"MainPagePath", &CInstallPaths::MainPagePath, L"/Srv/Bin/themes/ZelServerConfig/MainPage.xml"},
      {"MessageBoxPath", &CInstallPaths::MessageBoxPath, L"/Srv/Bin/themes/ZelServerConfig/DefaultMessageBox.xml"},
      {"QrMessageBoxPath", &CInstallPaths::QrMessageBoxPath,
       L"/Srv/Bin/themes/ZelServerConfig/DefaultMessageBox2.xml"},
      {"InfoIconPath", &CInstallPaths::InfoIconPath,
       L"/Srv/Bin/themes/ZelServerConfig/Image/messagebox/msg_icon_info.png"},
      {"CheckIconPath", &CInstallPaths::CheckIconPath,
       L"/Srv/Bin/themes/ZelServerConfig/Image/messagebox/msg_icon_check.png"},
      {"UnnamedPath", &CInstallPaths::UnnamedPath, L""},
      {"UserConfigPath", &CInstallPaths::UserConfigPath, L"/Srv/Bin/../user_config.conf"},
      {"YiicScriptPath", &CInstallPaths::YiicScriptPath, L"/Srv/www/yiic.php"},
      {"PhpPath", &CInstallPaths::PhpPath, L"/Srv/php/php.exe"},
      {"QrCodePath", &CInstallPaths::QrCodePath, L"/Srv/Bin/themes/ZelServerConfig/QRcode.png"},
      {"PortModifyPath", &CInstallPaths::PortModifyPath, L"/Srv/Bin/port_modify.exe"},
      {"ReplaceCertPagePath", &CInstallPaths::ReplaceCertPagePath, L"/Srv/Bin/themes/ZelServerConfig/ReplaceCert.xml"},
      {"ControlToolsPagePath", &CInstallPaths::ControlToolsPagePath,
       L"/Srv/Bin/themes/ZelServerConfig/ConfigControlPage_tools.xml"},
      {"ControlPagePath", &CInstallPaths::ControlPagePath, L"/Srv/Bin/themes/ZelServerConfig/ConfigControlPage2.xml"},
      {"AppPagePath", &CInstallPaths::AppPagePath, L"/Srv/Bin/themes/ZelServerConfig/ConfigAppPage.xml"},
      {"UpdatePagePath", &CInstallPaths::UpdatePagePath, L"/Srv/Bin/themes/ZelServerConfig/ConfigUpdatePage.xml"},
      {"LogPagePath", &CInstallPaths::LogPagePath, L"/Srv/Bin/themes/ZelServerConfig/ConfigLogPage.xml"},
      {"ReportPagePath", &CInstallPaths::ReportPagePath, L"/Srv/Bin/themes/ZelServerConfig/ConfigReportPage.xml"},
      {"LogAnalyzedPagePath", &CInstallPaths::LogAnalyzedPagePath,
       L"/Srv/Bin/themes/ZelServerConfig/ConfigLogAnalyzedPage.xml"},
      {"DeployToolPath", &CInstallPaths::DeployToolPath, L"/Srv/Bin/deploy.exe"},
      {"ConfigureToolPath", &CInstallPaths::ConfigureToolPath, L"/Srv/Bin/configure.exe"},
      {"ConsoleAddressToolPath", &CInstallPaths::ConsoleAddressToolPath, L"/Srv/Bin/set_console_addr.exe"},
      {"AppAdvPagePath", &CInstallPaths::AppAdvPagePath, L"/Srv/Bin/themes/ZelServerConfig/ConfigAppPage2.xml"},
      {"ProgramDir", &CInstallPaths::ProgramDir, L"/Srv/Bin"},
      {"ThemeDir", &CInstallPaths::ThemeDir, L"/Srv/Bin/themes/ZelServerConfig"},
  };
  // EXPECT_EQ lets the loop continue past a mismatch, so one run reports every wrong entry by
  // name.
  for (const Entry& e : entries) EXPECT_EQ((p.*e.get)(), e.path) << e.name;
}

// Covers stepping up from the program directory. /Bin/Cfg gives program directory /Bin with parent
// /, and /Cfg gives program directory / whose parent stays /, so both cases find PHP at
// /php/php.exe.
TEST(InstallPaths, ParentDirectoryAtTheTopOfTheTree) {
  struct Case { const wchar_t* module; const wchar_t* deploy; const wchar_t* php; };
  const Case cases[] = {
      {L"/Bin/Cfg", L"/Bin/deploy.exe", L"/php/php.exe"},
      {L"/Cfg", L"/deploy.exe", L"/php/php.exe"},  // the root directory gives no "//"
  };
  for (const Case& c : cases) {
    // Each case gets a new pose, and its destructor at the end of the iteration resets the table
    // before the next case.
    PosedProgram posed(c.module);
    EXPECT_EQ(CInstallPaths::Instance().DeployToolPath(), c.deploy) << c.module;
    EXPECT_EQ(CInstallPaths::Instance().PhpPath(), c.php) << c.module;
  }
}

// Instance hands out the same object on every call, and with no pose its program directory is that
// of the module file actually running.
TEST(InstallPaths, OneTableFollowingTheRealExecutable) {
  CInstallPaths& first = CInstallPaths::Instance();
  EXPECT_EQ(&first, &CInstallPaths::Instance());
  EXPECT_EQ(first.ProgramDir(), zel::PathRemoveFileSpec(zel::ModuleFileName()));
}

TEST(InstallPaths, CreationLockIsACriticalSectionBehindTheLockerInterface) {
  static_assert(std::is_base_of_v<ILockerModeEx, KxLockerCSEx>);
  // The table's lock must still work in exit handlers that run after static destructors.
  static_assert(std::is_trivially_destructible_v<KxLockerCSEx>);
  // The main thread takes the lock first, so the other thread waits inside lock_guard until the
  // unlock; entered is then read only after join.
  KxLockerCSEx section;
  ILockerModeEx& locker = section;
  locker.lock();
  bool entered = false;
  std::thread other([&] {
    std::lock_guard<ILockerModeEx> held(locker);
    entered = true;  // ordered after the unlock below by the lock itself
  });
  locker.unlock();
  other.join();
  EXPECT_TRUE(entered);
}

namespace {

// Runs as an exit handler. It exits with code 3 and the exception text on stderr when Instance
// refuses with logic_error, and with 4 when Instance still answers. _Exit ends the process at
// once, so no further handlers or destructors run.
void UseAfterExit() {
  try {
    CInstallPaths::Instance();
    std::fputs("table still alive\n", stderr);
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::_Exit(3);
  }
  std::_Exit(4);
}

}  // namespace

TEST(InstallPathsDeathTest, UseAfterDestructionAtExitThrowsDeadReference) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the table is not yet made
  // The child must exit with code 3 and print text matching "Dead Reference Detected", which
  // UseAfterExit takes from the exception's what().
  EXPECT_EXIT(
      {
        std::atexit(UseAfterExit);  // registered first, so it runs after the table is destroyed
        CInstallPaths::Instance();
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "Dead Reference Detected");
}
