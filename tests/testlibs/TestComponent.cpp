// One source, several libraries: the definitions choose which component exports exist.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/Guid.h"
#include "platform/WinTypes.h"

#define ZEL_EXPORT extern "C" __attribute__((visibility("default")))

// Every library says which one it is, so a test can tell which module it got.
ZEL_EXPORT const char* TestLibraryName() { return ZEL_TESTLIB_NAME; }

#ifdef WITH_CREATE_OBJECT
namespace {
int g_object = 0;
}  // namespace

// The class that CreateObject knows; any other is refused with CLASS_E_CLASSNOTAVAILABLE.
constexpr GUID kTestClass{0x5EED0001, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

ZEL_EXPORT HRESULT CreateObject(REFCLSID clsid, void** object) {
  if (!IsEqualGUID(clsid, kTestClass)) return static_cast<HRESULT>(0x80040111u);
  *object = &g_object;
  return S_OK;
}
#endif

#ifdef WITH_INIT_LIBS
namespace {
std::atomic<int> g_initCalls{0};
std::atomic<DWORD> g_firstWord{0};
}  // namespace

ZEL_EXPORT HRESULT InitLibs(void* initBlock) {
  DWORD firstWord = 0;
  std::memcpy(&firstWord, initBlock, sizeof firstWord);
  g_firstWord = firstWord;
  ++g_initCalls;
  // Long enough for a second loader thread to arrive while the first is still inside.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return INIT_RESULT;
}

ZEL_EXPORT int TestInitCalls() { return g_initCalls; }
ZEL_EXPORT DWORD TestInitFirstWord() { return g_firstWord; }
#endif
