#pragma once
// The open-file dialog in its Windows shape. The window layer draws nothing itself: the UI
// layer registers the chooser once (SetFileChooserProvider) and GetOpenFileNameW hands every
// request to it. Called on the UI thread; the provider runs its own modal loop there.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/WinWindows.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize = sizeof(OPENFILENAMEW);
  HWND hwndOwner = nullptr;
  void* hInstance = nullptr;
  // Pairs of NUL-terminated strings (name, patterns separated by ";"), ended by an empty one.
  const wchar_t* lpstrFilter = nullptr;
  wchar_t* lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;  // 1-based; 0 is the first pair
  // In: a starting name (empty: none). Out: the chosen full path, terminated.
  wchar_t* lpstrFile = nullptr;
  DWORD nMaxFile = 0;       // characters, the terminator included
  wchar_t* lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  const wchar_t* lpstrInitialDir = nullptr;
  const wchar_t* lpstrTitle = nullptr;  // null: the chooser's own title
  DWORD Flags = 0;
  WORD nFileOffset = 0;     // out: where the name starts in lpstrFile
  WORD nFileExtension = 0;  // out: where the extension starts (0: none)
  const wchar_t* lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  LPOFNHOOKPROC lpfnHook = nullptr;  // not called: the chooser has no native child dialog
  const wchar_t* lpTemplateName = nullptr;
  void* pvReserved = nullptr;
  DWORD dwReserved = 0;
  DWORD FlagsEx = 0;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// CommDlgExtendedError answers.
constexpr DWORD CDERR_NOHOOK = 0x000B;  // no chooser registered
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;  // the chooser could not be shown
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

namespace zel {

// What the chooser is asked: taken from an OPENFILENAMEW, with the filter pairs split.
struct FileChooserFilter {
  std::wstring name;      // "All Files (*.*)"
  std::wstring patterns;  // "*.*", or several separated by ";"
};
struct FileChooserRequest {
  HWND owner = nullptr;
  std::wstring title;          // empty: the chooser's own
  std::wstring initialDir;     // empty: from initialFile, else the working directory
  std::wstring initialFile;    // what the buffer held
  std::vector<FileChooserFilter> filters;
  std::size_t filterIndex = 0;  // 0-based, within filters
  std::size_t maxPathLength = 0;  // characters a chosen path may have (buffer less terminator)
  DWORD flags = 0;
};
// The provider's answer: chosen false for a cancel; otherwise an absolute path of at most
// maxPathLength characters.
struct FileChooserResult {
  bool chosen = false;
  std::wstring path;
  bool failed = false;  // the chooser could not be shown at all
};
using FileChooserProvider = std::function<FileChooserResult(const FileChooserRequest&)>;

// Registers the chooser for the whole process (empty: none). Not thread-safe against a running
// GetOpenFileNameW: register at set-up, before any dialog.
void SetFileChooserProvider(FileChooserProvider provider);
bool HasFileChooserProvider();

// The filter pairs of an lpstrFilter text (null: none).
std::vector<FileChooserFilter> SplitFilterText(const wchar_t* filter);
// Whether `name` matches one of the ";"-separated wildcard patterns ("*", "?", without regard to
// case). "*.*" and "*" match every name, with or without a dot.
bool MatchesFilter(std::wstring_view name, std::wstring_view patterns);

}  // namespace zel

// TRUE with the chosen full path in lpstrFile; FALSE on cancel and on failure, which
// CommDlgExtendedError tells apart (0 for a cancel). A path that does not fit nMaxFile is never
// cut: FALSE, FNERR_BUFFERTOOSMALL, and the size needed in the buffer's first character (when
// the buffer has room for one).
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
// The reason of the calling thread's last GetOpenFileNameW; 0 after a success or a cancel.
DWORD CommDlgExtendedError();
