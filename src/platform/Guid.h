#pragma once
// The 128-bit class and interface identifiers that component libraries are addressed by.
#include <cstring>

#include "platform/WinTypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};

using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;
using REFCLSID = const CLSID&;
using REFIID = const IID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

constexpr GUID GUID_NULL{};

// A new random identifier (version 4, RFC 4122 variant) from the kernel's random source.
// S_OK, or E_FAIL (the identifier left as GUID_NULL) when no random bytes can be had.
HRESULT CoCreateGuid(GUID* guid);
