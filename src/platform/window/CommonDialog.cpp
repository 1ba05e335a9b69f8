/*
 * Implements GetOpenFileNameW: it turns the caller's OPENFILENAMEW into a FileChooserRequest,
 * hands it to a process-wide provider function and writes the chosen path back into the caller's
 * buffer. The provider is kept behind a mutex and copied out before the call, so no lock is held
 * while the chooser runs. Each failure sets a thread-local code that CommDlgExtendedError returns.
 * SplitFilterText and MatchesFilter read the NUL-separated filter text and test names against its
 * wildcard patterns.
 */
#include "platform/window/CommonDialog.h"

#include <cwctype>
#include <mutex>

namespace zel {
namespace {

std::mutex& ProviderMutex() {
  static std::mutex mutex;
  return mutex;
}
FileChooserProvider& Provider() {
  static FileChooserProvider provider;
  return provider;
}
// Kept per thread, so each thread's CommDlgExtendedError reports that thread's own last call.
thread_local DWORD tLastError = 0;

bool MatchOne(std::wstring_view name, std::wstring_view pattern) {
  if (pattern == L"*.*" || pattern == L"*") return true;
  // Classic backtracking on the last "*": linear enough for file names.
  std::size_t n = 0, p = 0, star = std::wstring_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || std::towlower(static_cast<wint_t>(pattern[p])) ==
                                                         std::towlower(static_cast<wint_t>(name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      mark = n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

FileChooserRequest RequestFrom(const OPENFILENAMEW& ofn) {
  FileChooserRequest request;
  request.owner = ofn.hwndOwner;
  if (ofn.lpstrTitle != nullptr) request.title = ofn.lpstrTitle;
  if (ofn.lpstrInitialDir != nullptr) request.initialDir = ofn.lpstrInitialDir;
  // The starting name ends at the first NUL or after nMaxFile characters, whichever comes first.
  if (ofn.lpstrFile[0] != 0) {
    std::size_t length = 0;
    while (length < ofn.nMaxFile && ofn.lpstrFile[length] != 0) ++length;
    request.initialFile.assign(ofn.lpstrFile, length);
  }
  request.filters = SplitFilterText(ofn.lpstrFilter);
  // nFilterIndex is 1-based; 0 or a value past the last pair leaves filterIndex at 0.
  if (ofn.nFilterIndex > 0 && ofn.nFilterIndex <= request.filters.size()) request.filterIndex = ofn.nFilterIndex - 1;
  // GetOpenFileNameW has already rejected an nMaxFile of 0, so this subtraction cannot wrap.
  request.maxPathLength = ofn.nMaxFile - 1;
  request.flags = ofn.Flags;
  return request;
}

}  // namespace

void SetFileChooserProvider(FileChooserProvider provider) {
  std::lock_guard lock(ProviderMutex());
  Provider() = std::move(provider);
}

bool HasFileChooserProvider() {
  std::lock_guard lock(ProviderMutex());
  return static_cast<bool>(Provider());
}

std::vector<FileChooserFilter> SplitFilterText(const wchar_t* filter) {
  std::vector<FileChooserFilter> filters;
  if (filter == nullptr) return filters;
  for (const wchar_t* at = filter; *at != 0;) {
    FileChooserFilter f;
    f.name = at;
    at += f.name.size() + 1;
    f.patterns = at;  // a name without patterns ends the list with an empty pattern
    filters.push_back(std::move(f));
    // A name with no pattern text ends the list, because the pattern's NUL is also the list's end.
    if (*at == 0) break;
    at += filters.back().patterns.size() + 1;
  }
  return filters;
}

bool MatchesFilter(std::wstring_view name, std::wstring_view patterns) {
  if (patterns.empty()) return true;
  std::size_t at = 0;
  // The <= lets the last piece be read even when it is empty. Empty pieces and leading spaces are
  // skipped, so "*.txt; *.md" tests "*.txt" and then "*.md".
  while (at <= patterns.size()) {
    std::size_t end = patterns.find(L';', at);
    if (end == std::wstring_view::npos) end = patterns.size();
    std::wstring_view one = patterns.substr(at, end - at);
    while (!one.empty() && one.front() == L' ') one.remove_prefix(1);
    if (!one.empty() && MatchOne(name, one)) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace zel

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) {
  zel::tLastError = 0;
  if (ofn == nullptr || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
    zel::tLastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
    zel::tLastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  zel::FileChooserProvider provider;
  {
    std::lock_guard lock(zel::ProviderMutex());
    // Copied out under the lock and called without it, so the chooser's own modal loop holds no
    // lock.
    provider = zel::Provider();
  }
  if (!provider) {
    zel::tLastError = CDERR_NOHOOK;
    return FALSE;
  }
  const zel::FileChooserResult result = provider(zel::RequestFrom(*ofn));
  if (result.failed) {
    zel::tLastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  // A cancel returns FALSE and leaves the error at 0.
  if (!result.chosen) return FALSE;
  const std::wstring& path = result.path;
  // A 10-character path needs 11 slots. With nMaxFile 10, the caller gets FALSE and 11 in
  // lpstrFile[0]; a size above 0xFFFF is clamped to 0xFFFF.
  if (path.size() + 1 > ofn->nMaxFile) {
    zel::tLastError = FNERR_BUFFERTOOSMALL;
    const std::size_t needed = path.size() + 1;
    ofn->lpstrFile[0] = static_cast<wchar_t>(needed > 0xFFFF ? 0xFFFF : needed);
    return FALSE;
  }
  path.copy(ofn->lpstrFile, path.size());
  ofn->lpstrFile[path.size()] = 0;
  // Offsets are found with '/' as the separator. A dot counts as the extension only when it lies
  // after the name's start, so "/a.b/c" and "/dir/.x" both get nFileExtension 0.
  const std::size_t slash = path.rfind(L'/');
  const std::size_t nameAt = slash == std::wstring::npos ? 0 : slash + 1;
  ofn->nFileOffset = static_cast<WORD>(nameAt);
  const std::size_t dot = path.rfind(L'.');
  ofn->nFileExtension = static_cast<WORD>(dot != std::wstring::npos && dot > nameAt ? dot + 1 : 0);
  return TRUE;
}

DWORD CommDlgExtendedError() { return zel::tLastError; }
