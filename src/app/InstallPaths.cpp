/*
 * Keeps one lazily built CInstallPaths per process and fills it from the executable's location.
 * Instance uses a double-checked lock: an acquire load answers most calls, and only a miss takes
 * g_lock, builds the table and publishes it. An exit handler deletes the table, after which
 * Instance throws rather than return a dangling reference. Compute derives every path by Join from
 * the program directory, its parent and the theme directory.
 */
#include "app/InstallPaths.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "app/Locker.h"
#include "platform/Paths.h"

namespace {

// Plain objects only: they must outlive every static destructor and exit handler that might
// still ask for the table.
constinit KxLockerCSEx g_section;
ILockerModeEx& g_lock = g_section;
std::atomic<CInstallPaths*> g_instance{nullptr};
bool g_destroyed = false;  // guarded by g_lock

void DestroyAtExit() {
  std::lock_guard<ILockerModeEx> lock(g_lock);
  // The table is deleted while the lock is still held, since doomed is destroyed before lock.
  const std::unique_ptr<CInstallPaths> doomed(g_instance.exchange(nullptr));
  g_destroyed = true;
}

// Every relative part begins with "/"; a program in the root directory must not give "//x".
std::wstring Join(const std::wstring& dir, const wchar_t* relative) {
  if (!dir.empty() && dir.back() == L'/') return dir.substr(0, dir.size() - 1) + relative;
  return dir + relative;
}

}  // namespace

CInstallPaths& CInstallPaths::Instance() {
  if (CInstallPaths* table = g_instance.load(std::memory_order_acquire)) return *table;
  std::lock_guard<ILockerModeEx> lock(g_lock);
  // Checked again under the lock, since another thread may have published the table after the
  // first load.
  if (CInstallPaths* table = g_instance.load(std::memory_order_acquire)) return *table;
  if (g_destroyed) {
    g_destroyed = false;
    throw std::logic_error("Dead Reference Detected");
  }
  auto table = std::make_unique<CInstallPaths>(Key{});
  // Registered only after the table exists; handlers registered earlier run after this one and
  // then find the table gone.
  std::atexit(DestroyAtExit);
  CInstallPaths& result = *table;
  // The release store pairs with the acquire loads, so a thread that sees the pointer also sees
  // the computed strings.
  g_instance.store(table.release(), std::memory_order_release);
  return result;
}

void CInstallPaths::Compute() {
  const std::wstring module = zel::ModuleFileName();
  // With an empty module name every path below becomes root-based, such as /ZelBase.dll.
  m_programDir = module.empty() ? std::wstring() : zel::PathRemoveFileSpec(module);
  const std::wstring& program = m_programDir;

  m_baseLibraryPath = Join(program, L"/ZelBase.dll");
  m_engineLibraryPath = Join(program, L"/vanes.dll");
  m_engineProxyPath = Join(program, L"/Utils/VaneUIProxy.dll");

  m_themeDir = Join(program, L"/themes/ZelServerConfig");
  const std::wstring& theme = m_themeDir;
  m_themeXmlPath = Join(theme, L"/ZelServerConfig_theme.xml");
  m_themeUiPath = Join(theme, L"/ZelServerConfig_theme.ui");
  m_mainPagePath = Join(theme, L"/MainPage.xml");
  m_messageBoxPath = Join(theme, L"/DefaultMessageBox.xml");
  m_qrMessageBoxPath = Join(theme, L"/DefaultMessageBox2.xml");
  m_infoIconPath = Join(theme, L"/Image/messagebox/msg_icon_info.png");
  m_checkIconPath = Join(theme, L"/Image/messagebox/msg_icon_check.png");
  m_controlToolsPagePath = Join(theme, L"/ConfigControlPage_tools.xml");
  m_controlPagePath = Join(theme, L"/ConfigControlPage2.xml");
  m_replaceCertPagePath = Join(theme, L"/ReplaceCert.xml");
  m_appPagePath = Join(theme, L"/ConfigAppPage.xml");
  m_updatePagePath = Join(theme, L"/ConfigUpdatePage.xml");
  m_logPagePath = Join(theme, L"/ConfigLogPage.xml");
  m_reportPagePath = Join(theme, L"/ConfigReportPage.xml");
  m_logAnalyzedPagePath = Join(theme, L"/ConfigLogAnalyzedPage.xml");
  m_appAdvPagePath = Join(theme, L"/ConfigAppPage2.xml");
  m_unnamedPath.clear();

  m_userConfigPath = Join(program, L"/../user_config.conf");
  // The suite's PHP runtime and web root are siblings of the program directory.
  const size_t slash = program.rfind(L'/');
  // For /opt/zel/Bin the parent is /opt/zel, giving /opt/zel/www/yiic.php; a directory without a
  // slash is its own parent.
  const std::wstring parent = slash == std::wstring::npos ? program : program.substr(0, slash);
  m_yiicScriptPath = Join(parent, L"/www/yiic.php");
  m_phpPath = Join(parent, L"/php/php.exe");
  m_qrCodePath = Join(theme, L"/QRcode.png");
  m_portModifyPath = Join(program, L"/port_modify.exe");
  m_deployToolPath = Join(program, L"/deploy.exe");
  m_configureToolPath = Join(program, L"/configure.exe");
  m_consoleAddressToolPath = Join(program, L"/set_console_addr.exe");
}

namespace zel {

void RebuildInstallPathsForTests() {
  // Fetched before taking g_lock, because Instance locks the same non-recursive mutex itself.
  CInstallPaths& table = CInstallPaths::Instance();
  std::lock_guard<ILockerModeEx> lock(g_lock);
  table.Compute();
}

}  // namespace zel
