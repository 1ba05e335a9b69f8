#pragma once
// Once-only loader of a component library of the suite: a library exporting InitLibs and/or
// CreateObject. The first Load decides for good; later calls return its result whatever path
// they pass, and a failed load is never retried.
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "components/VerifiedLibrary.h"
#include "platform/Guid.h"
#include "platform/Library.h"
#include "platform/WinTypes.h"

// The component convention's exports, resolved by name.
using InitLibsProc = HRESULT (*)(void* initBlock);
using CreateObjectProc = HRESULT (*)(REFCLSID clsid, void** object);

inline constexpr size_t kInitBlockSize = 1028;
inline constexpr DWORD kInitBlockFirstWord = 256;

template <class T>
class CZelPublicDLLHelper {
 public:
  CZelPublicDLLHelper() { ResetInitBlock(); }
  CZelPublicDLLHelper(const CZelPublicDLLHelper&) = delete;
  CZelPublicDLLHelper& operator=(const CZelPublicDLLHelper&) = delete;
  virtual ~CZelPublicDLLHelper() {
    if (m_module != nullptr) FreeLibrary(m_module);
  }

  BOOL Load(const wchar_t* path) {
    if (m_loaded.load(std::memory_order_acquire)) return m_loadResult;
    std::lock_guard lock(m_lock);
    if (!m_loaded.load(std::memory_order_relaxed)) {
      m_loadResult = FirstLoad(path);
      m_loaded.store(TRUE, std::memory_order_release);  // publishes the fields written above
    }
    return m_loadResult;
  }

  HRESULT CreateObject(REFCLSID clsid, void** object) {
    // Until a load has finished the entry is not settled, and reading it would race the loader.
    if (!m_loaded.load(std::memory_order_acquire) || m_createObject == nullptr) return E_NOTIMPL;
    if (object == nullptr) return E_POINTER;
    return m_createObject(clsid, object);
  }

 private:
  void ResetInitBlock() {
    m_initBlock.fill(0);
    std::memcpy(m_initBlock.data(), &kInitBlockFirstWord, sizeof kInitBlockFirstWord);
  }

  BOOL FirstLoad(const wchar_t* path) {
    m_module = LoadVerifiedLibrary(path);
    if (m_module == nullptr) return FALSE;
    const auto initLibs = reinterpret_cast<InitLibsProc>(GetProcAddress(m_module, "InitLibs"));
    m_createObject = reinterpret_cast<CreateObjectProc>(GetProcAddress(m_module, "CreateObject"));
    HRESULT result = E_FAIL;
    if (initLibs != nullptr) {
      ResetInitBlock();
      result = initLibs(m_initBlock.data());
    } else if (m_createObject != nullptr) {
      result = S_OK;
    }
    if (result == S_OK) return TRUE;
    m_createObject = nullptr;  // never call into a library that has been freed
    FreeLibrary(m_module);
    m_module = nullptr;
    return FALSE;
  }

  HMODULE m_module = nullptr;
  CreateObjectProc m_createObject = nullptr;
  alignas(DWORD) std::array<BYTE, kInitBlockSize> m_initBlock{};
  std::mutex m_lock;
  std::atomic<BOOL> m_loaded{FALSE};
  BOOL m_loadResult = FALSE;
};
