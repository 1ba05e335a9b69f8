#pragma once
// Every operation on the suite's tools: starting a tool and reading its exit code, testing the
// back-end services, applying a role's settings one apply at a time, and the super-administrator
// password. The object is process-wide and holds no state of its own; the apply lock is the one
// process-wide value behind it.
#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace zel {
// Who may read a file that the wizard copies into the installation.
enum class FileAccess {
  kAsBefore,  // the replaced file's permissions, else the source's
  kPrivate,   // the same, but at most read and write for the owner (a private key)
};
}  // namespace zel

class CDeployOperations {
 public:
  static CDeployOperations& Instance();

  CDeployOperations(const CDeployOperations&) = delete;
  CDeployOperations& operator=(const CDeployOperations&) = delete;

  // Tool runner. Starts `toolPath` as the script of the suite's interpreter with `arguments`
  // appended (they begin with a blank) and waits for it without a time-out. Returns the exit code,
  // or -1 when nothing ran: the interpreter (always) or the tool (with `verifySignature`) is not
  // trusted, a file is missing, or the process could not be started. `showCommand` is accepted
  // for the callers' sake; the tools run without a window.
  int RunSuiteTool(const std::wstring& toolPath, const std::wstring& arguments, WORD showCommand,
                   BOOL verifySignature);

  // Address and port checks, as operations of this object.
  bool SplitAddress(const std::wstring& text, std::wstring& ip, std::wstring& port);
  bool IsValidIpText(const std::wstring& text);
  bool IsValidEndpointText(const std::wstring& text, bool allowMissingPort);
  bool IsValidAddressText(const std::wstring& text, int mode);
  bool IsValidPortText(const std::wstring& text, bool checkInUse, int mode);
  bool IsValidPortNumber(const std::wstring& text);
  bool ContainsLoopback(const std::wstring& text);
  std::wstring GetPortOwner(unsigned short port);
  bool IsPortInUse(unsigned short port);
  std::vector<std::wstring> GetLocalAddresses();
  bool IsLocalAddress(const std::wstring& text);

  // Service detection: true when the service answered or there is nothing to test (an empty
  // address, except for the report database). A malformed host runs nothing and gives false.
  bool DetectCacheServer(const std::wstring& address);
  bool DetectSqlServer(const std::wstring& address);
  bool DetectQueueServer(const std::wstring& address);
  bool DetectControlServer(const std::wstring& address);
  bool DetectSuperServer(const std::wstring& address);
  bool DetectReportSqlServer(const std::wstring& address);
  // Tells the suite the console address: "-r second -c first". True when either text is empty.
  bool SetConsoleAddress(const std::wstring& first, const std::wstring& second);

  // The apply lock, machine-wide. True when another apply holds it (the main window is then
  // brought to the front through the hook below); false when the caller now holds it, or when
  // the lock could not be set up at all.
  bool IsApplyRunning();
  // Lets go of the lock that IsApplyRunning took; false when this process held none.
  bool ReleaseApplyMutex();
  // Whether this process holds the lock (an apply of this wizard has not finished). Any thread.
  bool HoldsApplyMutex() const;
  // Role index 0 management, 1 application, 2 upgrade, 3 log cache, 4 report, 5 log analysis.
  // `backendsChanged` and `cacheAddress` are accepted for the management page and not used.
  bool ApplyRoleSettings(int roleIndex, int backendsChanged, const std::wstring& cacheAddress,
                         const std::wstring& newDatabase, int databaseChanged,
                         const std::wstring& oldDatabase);
  int UnsetLogServerRedis();
  // Copies `source` over `target`; the previous target stays as target + ".entbak" after a
  // success and is put back after a failure. Never leaves a partial target behind. The new
  // target keeps the permissions of the file it replaces, else takes the source's; with
  // kPrivate (a private key) it is never readable or writable by group or others either.
  // Copying a file onto itself fails and leaves it as it was.
  bool CopyFileWithBackup(const std::wstring& source, const std::wstring& target,
                          zel::FileAccess access = zel::FileAccess::kAsBefore);

  // Super-administrator password: the rule message (empty when acceptable), the confirmation
  // message (empty when equal), and the password tool's result: 1 nothing done (empty password),
  // 0 set, 111 set with a QR code image written, 233 the tool failed, -1 not started.
  std::wstring CheckPasswordRule(const std::wstring& password);
  std::wstring CheckPasswordConfirm(const std::wstring& password, const std::wstring& confirmation);
  int SetSuperAdminPassword(const std::wstring& password);

 private:
  CDeployOperations() = default;
  ~CDeployOperations() = default;
};

namespace zel {

// Window class of the main window, and the name of the apply lock.
inline constexpr wchar_t kMainWindowClassName[] = L"ZelServerConfigMainClass";
inline constexpr wchar_t kApplyMutexName[] = L"Global//ZelServerConfigThreadMutex";

// Called by IsApplyRunning when another apply holds the lock: the window layer finds the main
// window (kMainWindowClassName), restores it and brings it to the front. Empty by default.
using RestoreMainWindowHook = std::function<void()>;
void SetRestoreMainWindowHook(RestoreMainWindowHook hook);

}  // namespace zel
