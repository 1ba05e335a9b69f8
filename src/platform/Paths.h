#pragma once
// The program's own file name and the path helpers of the Windows shell, with "/" as separator.
// File names keep the installation layout's spelling ("ZelBase.dll", "configure.DATA").
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace zel {

// Full path of the running executable (/proc/self/exe, read at the first call: the file as it
// was started, as the platform names a loaded module), or the path set by PoseAsModule.
std::wstring ModuleFileName();
// Lets tests pose as a program installed anywhere; an empty path ends the pose.
void PoseAsModule(const std::wstring& path);

// PathAppendW: joins with one "/" and resolves "." and ".." (".." never climbs above the root).
// Leading "/" of `more` are dropped: it is always appended, never taken as an absolute path.
std::wstring PathAppend(std::wstring_view path, std::wstring_view more);
// PathRemoveFileSpecW: drops the last component; "/a" gives "/", "a" gives "".
std::wstring PathRemoveFileSpec(std::wstring_view path);
// PathFileExistsW: a file or directory exists at the path.
bool PathFileExists(std::wstring_view path);

}  // namespace zel

// The Windows shapes, for code written against them: buffers of MAX_PATH characters.
DWORD GetModuleFileNameW(void* module, wchar_t* buffer, DWORD size);
BOOL PathAppendW(wchar_t* path, const wchar_t* more);
BOOL PathRemoveFileSpecW(wchar_t* path);
BOOL PathFileExistsW(const wchar_t* path);
