#pragma once
// A process-wide value that a dialog or page sets on the UI thread while an apply worker reads
// (and may reset) it: every access takes the value's own lock, and readers get a copy.
//
//   zel::SharedValue<std::wstring> g_reportServerAddress{L"127.0.0.1"};
//   g_reportServerAddress.Set(text);                        // UI thread
//   const std::wstring address = g_reportServerAddress.Get();  // worker
//   if (g_advancedChanged.Exchange(false)) ...              // read and reset in one step
#include <mutex>
#include <utility>

namespace zel {

template <class T>
class SharedValue {
 public:
  SharedValue() = default;
  explicit SharedValue(T initial) : value_(std::move(initial)) {}
  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;

  T Get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void Set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }
  // Stores `value` and returns what was there before.
  T Exchange(T value) {
    std::lock_guard lock(mutex_);
    return std::exchange(value_, std::move(value));
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace zel
