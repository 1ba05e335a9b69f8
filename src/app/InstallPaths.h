#pragma once
// The one process-wide table of the absolute paths of everything the program loads, shows or
// starts. All of them lie at fixed places below the directory of the program's own executable;
// nothing comes from the environment or the current directory.
#include <string>

class CInstallPaths;

namespace zel {
// Recomputes the table from the current module file name (see zel::PoseAsModule), creating it if
// needed. Only for tests: references handed out earlier see the new texts.
void RebuildInstallPathsForTests();
}  // namespace zel

class CInstallPaths {
 public:
  // The table, created on first use. Throws std::logic_error("Dead Reference Detected") when
  // called after the table was destroyed at process exit.
  static CInstallPaths& Instance();

  // Only Instance() can make the key, so the one table is the only one.
  class Key {
    friend class CInstallPaths;
    Key() = default;
  };
  explicit CInstallPaths(Key) { Compute(); }
  CInstallPaths(const CInstallPaths&) = delete;
  CInstallPaths& operator=(const CInstallPaths&) = delete;

  const std::wstring& BaseLibraryPath() const { return m_baseLibraryPath; }
  const std::wstring& EngineLibraryPath() const { return m_engineLibraryPath; }
  const std::wstring& EngineProxyPath() const { return m_engineProxyPath; }
  const std::wstring& ThemeXmlPath() const { return m_themeXmlPath; }
  const std::wstring& ThemeUiPath() const { return m_themeUiPath; }
  const std::wstring& MainPagePath() const { return m_mainPagePath; }
  const std::wstring& MessageBoxPath() const { return m_messageBoxPath; }
  const std::wstring& QrMessageBoxPath() const { return m_qrMessageBoxPath; }
  const std::wstring& InfoIconPath() const { return m_infoIconPath; }
  const std::wstring& CheckIconPath() const { return m_checkIconPath; }
  // A slot that the installation layout reserves and never fills.
  const std::wstring& UnnamedPath() const { return m_unnamedPath; }
  const std::wstring& UserConfigPath() const { return m_userConfigPath; }
  const std::wstring& YiicScriptPath() const { return m_yiicScriptPath; }
  const std::wstring& PhpPath() const { return m_phpPath; }
  const std::wstring& QrCodePath() const { return m_qrCodePath; }
  const std::wstring& PortModifyPath() const { return m_portModifyPath; }
  const std::wstring& ReplaceCertPagePath() const { return m_replaceCertPagePath; }
  const std::wstring& ControlToolsPagePath() const { return m_controlToolsPagePath; }
  const std::wstring& ControlPagePath() const { return m_controlPagePath; }
  const std::wstring& AppPagePath() const { return m_appPagePath; }
  const std::wstring& UpdatePagePath() const { return m_updatePagePath; }
  const std::wstring& LogPagePath() const { return m_logPagePath; }
  const std::wstring& ReportPagePath() const { return m_reportPagePath; }
  const std::wstring& LogAnalyzedPagePath() const { return m_logAnalyzedPagePath; }
  const std::wstring& DeployToolPath() const { return m_deployToolPath; }
  const std::wstring& ConfigureToolPath() const { return m_configureToolPath; }
  const std::wstring& ConsoleAddressToolPath() const { return m_consoleAddressToolPath; }
  const std::wstring& AppAdvPagePath() const { return m_appAdvPagePath; }
  const std::wstring& ProgramDir() const { return m_programDir; }
  const std::wstring& ThemeDir() const { return m_themeDir; }

 private:
  friend void zel::RebuildInstallPathsForTests();

  void Compute();

  std::wstring m_baseLibraryPath;
  std::wstring m_engineLibraryPath;
  std::wstring m_engineProxyPath;
  std::wstring m_themeXmlPath;
  std::wstring m_themeUiPath;
  std::wstring m_mainPagePath;
  std::wstring m_messageBoxPath;
  std::wstring m_qrMessageBoxPath;
  std::wstring m_infoIconPath;
  std::wstring m_checkIconPath;
  std::wstring m_unnamedPath;
  std::wstring m_userConfigPath;
  std::wstring m_yiicScriptPath;
  std::wstring m_phpPath;
  std::wstring m_qrCodePath;
  std::wstring m_portModifyPath;
  std::wstring m_replaceCertPagePath;
  std::wstring m_controlToolsPagePath;
  std::wstring m_controlPagePath;
  std::wstring m_appPagePath;
  std::wstring m_updatePagePath;
  std::wstring m_logPagePath;
  std::wstring m_reportPagePath;
  std::wstring m_logAnalyzedPagePath;
  std::wstring m_deployToolPath;
  std::wstring m_configureToolPath;
  std::wstring m_consoleAddressToolPath;
  std::wstring m_appAdvPagePath;
  std::wstring m_programDir;
  std::wstring m_themeDir;
};
