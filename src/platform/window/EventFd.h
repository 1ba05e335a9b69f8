#pragma once
// A wake-up descriptor for a thread that waits in poll() (internal to the window layer).
#include "platform/UniqueFd.h"

namespace zel::win {

// A non-blocking, close-on-exec eventfd: Signal() makes it readable until Drain().
class EventFd {
 public:
  EventFd();
  int Get() const { return fd_.Get(); }
  bool Valid() const { return fd_.Valid(); }
  void Signal() const;
  void Drain() const;

 private:
  UniqueFd fd_;
};

}  // namespace zel::win
