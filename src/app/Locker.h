#pragma once
// The lock that guards a process-wide table while it is created: a critical section seen through
// its two operations. The operations are spelled lock/unlock so that std::lock_guard and
// std::scoped_lock take either type directly.
#include <mutex>

class ILockerModeEx {
 public:
  virtual void lock() = 0;
  virtual void unlock() = 0;

 protected:
  // Owners hold the concrete lock; nobody destroys one through this interface.
  ~ILockerModeEx() = default;
};

// A critical section. Constant-initialised and trivially destroyed, so a global one is usable
// from the first static constructor to the last exit handler.
class KxLockerCSEx final : public ILockerModeEx {
 public:
  constexpr KxLockerCSEx() noexcept = default;
  KxLockerCSEx(const KxLockerCSEx&) = delete;
  KxLockerCSEx& operator=(const KxLockerCSEx&) = delete;

  void lock() override { m_section.lock(); }
  void unlock() override { m_section.unlock(); }

 private:
  std::mutex m_section;
};
