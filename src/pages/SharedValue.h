#pragma once
// A process-wide value that a page and its dialog share: the dialog sets it on the UI thread, the
// page's steps copy it when Apply makes them, and a step may reset it from the worker. Every
// access takes the value's own lock, and readers get a copy.
//
// Each page/dialog pair declares its values in one small header of its own, so that the page,
// the dialog and their tests name the same objects (static storage: they outlive any page,
// dialog or worker):
//
//   // pages/ControlPageShared.h
//   namespace zel::control {
//   inline SharedValue<std::wstring> reportServerAddress{L"127.0.0.1"};
//   inline SharedValue<int> advancedChanged{0};
//   // Puts every value back to its initial one (tests).
//   inline void ResetSharedForTests() { reportServerAddress.Reset(); advancedChanged.Reset(); }
//   }
//
//   control::reportServerAddress.Set(text);                // the dialog, UI thread
//   Detect(kReportServerAddress, ValueOf(control::reportServerAddress))  // a step (ApplySteps.h)
//   Assign(control::advancedChanged, 0)                    // a step resetting it in the worker
#include <mutex>
#include <utility>

namespace zel {

template <class T>
class SharedValue {
 public:
  SharedValue() = default;
  explicit SharedValue(T initial) : initial_(initial), value_(std::move(initial)) {}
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
  // Stores `desired` only while the value is still `expected` (a flag cleared by a worker
  // unless a dialog set it again meanwhile); true when it did.
  bool CompareExchange(const T& expected, T desired) {
    std::lock_guard lock(mutex_);
    if (!(value_ == expected)) return false;
    value_ = std::move(desired);
    return true;
  }
  // Back to the value it was made with (tests start from it).
  void Reset() { Set(initial_); }

 private:
  const T initial_{};
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace zel
