#include "platform/Library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>

#include <map>
#include <utility>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/UniqueFd.h"

// A library loaded through "/proc/self/fd/N" keeps that text as one of its names in the dynamic
// linker, which matches names before it looks at files. Were N closed and reused while the module
// is still mapped, a later load through "/proc/self/fd/N" would silently hand back the old module.
// So every descriptor used for a load stays open as long as its module is mapped (for good when
// the module outlives its last FreeLibrary).

namespace {

constexpr int kLoadFlags = RTLD_NOW | RTLD_LOCAL;

using Descriptor = zel::UniqueFd;

std::string ProcPath(const Descriptor& fd) { return "/proc/self/fd/" + std::to_string(fd.Get()); }

struct Module {
  std::wstring realPath;  // set when loaded through a descriptor; else the linker's name serves
  long references = 0;
  std::vector<Descriptor> descriptors;
};

struct Registry {
  std::mutex mutex;
  std::map<void*, Module> modules;
  std::vector<Descriptor> pinned;  // descriptors of modules still mapped after their last free
};

// Never destroyed: libraries may be freed by other objects' destructors at process exit.
template <class T>
class Immortal {
 public:
  Immortal() { ::new (static_cast<void*>(storage_)) T(); }
  T& Get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

Registry& TheRegistry() {
  static Immortal<Registry> registry;
  return registry.Get();
}

thread_local std::wstring t_lastError;

void RememberError() {
  const char* text = ::dlerror();
  t_lastError = text ? zel::Utf8ToWide(text) : L"unknown error";
}

// The dynamic linker's own name of a module: "" for the program itself.
std::string LinkerName(void* handle) {
  link_map* map = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return {};
  return map->l_name;
}

std::wstring NameOf(void* handle, const Module& module) {
  if (!module.realPath.empty()) return module.realPath;
  const std::string linkerName = LinkerName(handle);
  return linkerName.empty() ? zel::ModuleFileName() : zel::Utf8ToWide(linkerName);
}

std::wstring_view BaseName(std::wstring_view path) {
  const size_t slash = path.rfind(L'/');
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

HMODULE Register(void* handle, std::wstring_view realPath, Descriptor descriptor) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  Module& module = registry.modules[handle];
  ++module.references;
  if (module.realPath.empty()) module.realPath = realPath;
  if (descriptor.Valid()) module.descriptors.push_back(std::move(descriptor));
  return static_cast<HMODULE>(handle);
}

// Called after the last FreeLibrary of a module that was loaded through descriptors.
void SettleDescriptors(std::vector<Descriptor> descriptors) {
  void* stillMapped = ::dlopen(ProcPath(descriptors.front()).c_str(), kLoadFlags | RTLD_NOLOAD);
  if (stillMapped == nullptr) return;  // unmapped: the names died with it, the descriptors may close
  ::dlclose(stillMapped);
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (Descriptor& d : descriptors) registry.pinned.push_back(std::move(d));
}

}  // namespace

HMODULE LoadLibraryW(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') {
    t_lastError = L"empty library path";
    return nullptr;
  }
  void* handle = ::dlopen(zel::WideToUtf8(path).c_str(), kLoadFlags);
  if (handle == nullptr) {
    RememberError();
    return nullptr;
  }
  return Register(handle, {}, Descriptor());
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) return FALSE;
  void* handle = static_cast<void*>(module);
  std::vector<Descriptor> released;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.modules.find(handle);
    if (it == registry.modules.end()) return FALSE;
    if (--it->second.references == 0) {
      released = std::move(it->second.descriptors);
      registry.modules.erase(it);
    }
  }
  const bool closed = ::dlclose(handle) == 0;
  if (!released.empty()) SettleDescriptors(std::move(released));
  return closed ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  void* symbol = ::dlsym(static_cast<void*>(module), name);
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleW(const wchar_t* name) {
  if (name == nullptr) {
    void* self = ::dlopen(nullptr, RTLD_NOW);
    if (self != nullptr) ::dlclose(self);
    return static_cast<HMODULE>(self);
  }
  const std::wstring_view query(name);
  if (query.empty()) return nullptr;
  const bool byFileName = query.find(L'/') == std::wstring_view::npos;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const auto& [handle, module] : registry.modules) {
      const std::wstring known = NameOf(handle, module);
      if (known == query || (byFileName && BaseName(known) == query)) return static_cast<HMODULE>(handle);
    }
  }
  // Loaded some other way (a dependency, say): the linker matches by name or by file identity.
  void* handle = ::dlopen(zel::WideToUtf8(query).c_str(), kLoadFlags | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);  // the probe took a reference; the module keeps its own
  return static_cast<HMODULE>(handle);
}

namespace zel {

HMODULE LoadLibraryFromDescriptor(int fd, std::wstring_view realPath) {
  Descriptor own(fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!own.Valid()) {
    t_lastError = L"no open file to load";
    return nullptr;
  }
  void* handle = ::dlopen(ProcPath(own).c_str(), kLoadFlags);
  if (handle == nullptr) {
    RememberError();
    return nullptr;
  }
  return Register(handle, realPath, std::move(own));
}

HMODULE AddLibraryReference(HMODULE module) {
  if (module == nullptr) return nullptr;
  void* handle = static_cast<void*>(module);
  std::string name;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.modules.find(handle);
    if (it != registry.modules.end() && !it->second.descriptors.empty()) {
      name = ProcPath(it->second.descriptors.front());
    } else {
      name = LinkerName(handle);
    }
  }
  if (name.empty()) return nullptr;
  // A name the linker already knows is matched before any file is opened.
  void* again = ::dlopen(name.c_str(), kLoadFlags | RTLD_NOLOAD);
  if (again == nullptr) return nullptr;
  if (again != handle) {
    ::dlclose(again);
    return nullptr;
  }
  return Register(handle, {}, Descriptor());
}

std::wstring ModuleFileNameOf(HMODULE module) {
  if (module == nullptr) return ModuleFileName();
  void* handle = static_cast<void*>(module);
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.modules.find(handle);
  if (it != registry.modules.end()) return NameOf(handle, it->second);
  return NameOf(handle, Module{});
}

std::wstring LastLibraryError() { return t_lastError; }

}  // namespace zel
