#pragma once

#include <chrono>

#include "platform/internet.h"

namespace wrenly::testing {

// Time-outs short enough for a test that waits for a server that never answers, for the life
// of the object.
class ShortTimeouts {
 public:
  ShortTimeouts() {
    SetInternetTimeouts(
        {.Connect = std::chrono::seconds(2), .Total = std::chrono::milliseconds(1500)});
  }
  ~ShortTimeouts() { SetInternetTimeouts(saved_); }
  ShortTimeouts(const ShortTimeouts&) = delete;
  ShortTimeouts& operator=(const ShortTimeouts&) = delete;

 private:
  InternetTimeouts saved_ = GetInternetTimeouts();
};

}  // namespace wrenly::testing
