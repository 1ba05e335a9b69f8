#pragma once
// The distribution's libpng (and the zlib it brings), loaded when the first picture is decoded
// instead of at start-up: the first frame shows no picture, and mapping and binding the two
// libraries was a good part of the dynamic linker's work at every start. It stays the shared
// Debian library, so its security updates reach the program; it is never linked in statically.
//
// Any thread may call; the decoder (PngImage.cpp) is the user.
#include <png.h>

#include <string>

namespace zel {

// The libpng functions the decoder calls.
struct PngFunctions {
  decltype(&png_sig_cmp) sigCmp = nullptr;
  decltype(&png_image_begin_read_from_memory) beginReadFromMemory = nullptr;
  decltype(&png_image_finish_read) finishRead = nullptr;
  decltype(&png_image_free) free = nullptr;
};

// The process's libpng: the first call loads it (concurrent first calls wait for that one load),
// every later call answers the same. It then stays loaded until the process ends. Null when it
// cannot be loaded or lacks a function; `error` (when given) then says why, on every call.
const PngFunctions* PngLibrary(std::wstring* error = nullptr);

// One load of libpng from `name` (a file name the dynamic linker searches, or a path): fills `out`
// and keeps the library loaded for good, or answers false with the reason in `error` and leaves
// nothing loaded. PngLibrary's step, open to tests of the failure path.
bool LoadPngFunctions(const wchar_t* name, PngFunctions& out, std::wstring& error);

}  // namespace zel
