#pragma once
// Loading the suite's own libraries only when their file passes the trust check.
#include "platform/Library.h"

// A library that is already loaded gets one more reference on that same module (the file at
// the path is not opened again, so a file replaced since cannot slip in). Otherwise the file
// must pass the trust check, and the very file checked is loaded. Null when it cannot be.
HMODULE LoadVerifiedLibrary(const wchar_t* path);

// For the UI engine libraries, which stay loaded for good: an already-loaded library is handed
// back as it is (no added reference); otherwise the file must exist and pass the trust check.
HMODULE LoadVerifiedLibraryKeepLoaded(const wchar_t* path);
