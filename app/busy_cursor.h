#pragma once

#include <QApplication>
#include <QCursor>

namespace kelvaro {

// Shows the wait cursor over the whole application while a step runs.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Brings the ordinary arrow back while a message box waits for the user in the
// middle of a step, and the wait cursor again afterwards.
class CursorPause {
 public:
  CursorPause() : paused_(QApplication::overrideCursor() != nullptr) {
    if (paused_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~CursorPause() {
    if (paused_) QApplication::restoreOverrideCursor();
  }
  CursorPause(const CursorPause&) = delete;
  CursorPause& operator=(const CursorPause&) = delete;

 private:
  bool paused_;
};

}  // namespace kelvaro
