#include "platform/window/EventFd.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace zel::win {

EventFd::EventFd() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void EventFd::Signal() const {
  const std::uint64_t one = 1;
  // EAGAIN only when the counter is saturated, which still leaves it readable.
  while (::write(fd_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void EventFd::Drain() const {
  std::uint64_t value = 0;
  while (::read(fd_.Get(), &value, sizeof value) < 0 && errno == EINTR) {
  }
}

}  // namespace zel::win
