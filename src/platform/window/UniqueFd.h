#pragma once
// A file descriptor closed on destruction (internal to the window layer).
#include <utility>

namespace zel::win {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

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
