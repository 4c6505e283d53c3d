#pragma once

#include <exception>

namespace kelvaro {

// Runs `body`, then `clean_up` whether or not the body failed, then lets the
// body's error continue. An error raised by the clean-up replaces the pending
// one and ends the clean-up there, as the clean-up's own actions come in order.
template <class Body, class CleanUp>
void RunWithCleanUp(Body&& body, CleanUp&& clean_up) {
  std::exception_ptr pending;
  try {
    body();
  } catch (...) {
    pending = std::current_exception();
  }
  clean_up();
  if (pending) std::rethrow_exception(pending);
}

}  // namespace kelvaro
