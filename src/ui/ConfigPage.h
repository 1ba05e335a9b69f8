#pragma once
// What the main window knows of a role page: its role, its description, showing it, and Apply.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bstr.h"

// The callback through which a page may end the program with an exit code; the main window
// binds it to its CloseWithCode.
using QuitCallback = std::function<void(int exitCode)>;

class IConfigPage {
 public:
  virtual ~IConfigPage() = default;
  // The page's `servertype` value, fixed per class.
  virtual int GetServerType() = 0;
  virtual void Show(bool visible) = 0;
  // The role description for the role panel, newly allocated; the caller frees it.
  virtual BSTR GetDescription() = 0;
  // Starts checking and applying the administrator's entries; always 1.
  virtual int Apply() = 0;
  // UI thread: what Apply would change and run now, as lines for a reading box; nothing is
  // written or started. Empty for a page that cannot tell.
  virtual std::vector<std::wstring> PreviewLines() { return {}; }

  // Empty until the main window installs it when it keeps a newly made page.
  QuitCallback m_quitCallback;

 protected:
  IConfigPage() = default;
  IConfigPage(const IConfigPage&) = delete;
  IConfigPage& operator=(const IConfigPage&) = delete;

  // Ends the program through the main window, if it gave the page a way to.
  void Quit(int exitCode) const {
    if (m_quitCallback) m_quitCallback(exitCode);
  }
};
