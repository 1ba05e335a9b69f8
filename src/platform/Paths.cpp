/*
 * Answers the program's own path and does Windows-shell-style path editing on "/"-separated wide
 * strings. ModuleFileName returns the path set by PoseAsModule while one is set. Otherwise it
 * returns the executable path, read once from /proc/self/exe and cached. PathAppend drops leading
 * separators from the added part, joins the two with one "/" and canonicalizes the result. The
 * Windows-shaped wrappers at the end copy these results into caller buffers, and the in-place ones
 * take MAX_PATH as the buffer size.
 */
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>
#include <mutex>
#include <vector>

#include "platform/Library.h"
#include "platform/Strings.h"

namespace zel {
namespace {

std::wstring ReadSelfExeNow() {
  std::vector<char> buffer(4096);
  // readlink writes no terminating NUL, so the returned byte count bounds the view; a failure (-1)
  // or an empty result gives an empty path.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return Utf8ToWide(std::string_view(buffer.data(), static_cast<size_t>(n)));
}

std::mutex g_poseMutex;
std::wstring g_posedModule;

// The path the program was started from, read once: like the platform's module name it names
// the file as loaded, and every configuration read asks for it.
std::wstring ReadSelfExe() {
  // A function-local static is initialised once, even with concurrent first callers, so every
  // later call returns that first reading.
  static const std::wstring path = ReadSelfExeNow();
  return path;
}

// Splits at "/" and resolves "." and ".."; keeps whether the path was absolute.
std::wstring Canonicalize(std::wstring_view path) {
  const bool absolute = !path.empty() && path.front() == L'/';
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  // The "<=" also visits the piece after the last "/". For example, "/a/./b/../c" keeps a, pushes
  // b, pops it at "..", and keeps c, giving "/a/c"; a ".." with nothing before it is dropped, so
  // "../x" gives "x".
  while (start <= path.size()) {
    size_t end = path.find(L'/', start);
    if (end == std::wstring_view::npos) end = path.size();
    const std::wstring_view part = path.substr(start, end - start);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::wstring out = absolute ? L"/" : L"";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += L'/';
    out += parts[i];
  }
  return out;
}

}  // namespace

std::wstring ModuleFileName() {
  {
    std::lock_guard lock(g_poseMutex);
    if (!g_posedModule.empty()) return g_posedModule;
  }
  return ReadSelfExe();
}

void PoseAsModule(const std::wstring& path) {
  std::lock_guard lock(g_poseMutex);
  g_posedModule = path;
}

std::wstring PathAppend(std::wstring_view path, std::wstring_view more) {
  // The appended part is always relative to `path`, even when it starts with a separator.
  while (!more.empty() && more.front() == L'/') more.remove_prefix(1);
  std::wstring joined(path);
  // For example, "/opt" and "//zel/../ZelBase.dll" join as "/opt/zel/../ZelBase.dll", which
  // canonicalizes to "/opt/ZelBase.dll"; an empty `path` leaves the result relative.
  if (!joined.empty() && joined.back() != L'/' && !more.empty()) joined += L'/';
  joined += more;
  return Canonicalize(joined);
}

std::wstring PathRemoveFileSpec(std::wstring_view path) {
  const size_t slash = path.rfind(L'/');
  if (slash == std::wstring_view::npos) return {};
  // A file directly under the root keeps the root, so "/a" gives "/" rather than an empty string.
  if (slash == 0) return L"/";
  return std::wstring(path.substr(0, slash));
}

bool PathFileExists(std::wstring_view path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(WideToUtf8(path).c_str(), &st) == 0;
}

}  // namespace zel

namespace {

BOOL CopyOut(const std::wstring& text, wchar_t* buffer, size_t size) {
  if (text.size() + 1 > size) return FALSE;
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return TRUE;
}

}  // namespace

DWORD GetModuleFileNameW(void* module, wchar_t* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  const std::wstring name = zel::ModuleFileNameOf(static_cast<HMODULE>(module));
  if (name.empty()) return 0;
  // For example, with size 5 and the name "/opt/x", the buffer receives "/opt" and the call
  // returns 5, which is how a caller detects the cut.
  if (name.size() >= size) {  // truncated like Windows: size - 1 characters, terminated
    std::wmemcpy(buffer, name.c_str(), size - 1);
    buffer[size - 1] = L'\0';
    return size;
  }
  std::wmemcpy(buffer, name.c_str(), name.size() + 1);
  return static_cast<DWORD>(name.size());
}

BOOL PathAppendW(wchar_t* path, const wchar_t* more) {
  if (path == nullptr || more == nullptr) return FALSE;
  // The caller's buffer is taken as MAX_PATH characters; when the result does not fit, CopyOut
  // returns FALSE and leaves `path` as it was.
  return CopyOut(zel::PathAppend(path, more), path, MAX_PATH);
}

BOOL PathRemoveFileSpecW(wchar_t* path) {
  if (path == nullptr) return FALSE;
  const std::wstring shorter = zel::PathRemoveFileSpec(path);
  // TRUE only when a component was removed: "a" becomes "" (TRUE), while "/" and "" stay as they
  // are (FALSE).
  const BOOL changed = shorter != path;
  CopyOut(shorter, path, MAX_PATH);
  return changed;
}

BOOL PathFileExistsW(const wchar_t* path) {
  return path != nullptr && zel::PathFileExists(path);
}
