#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "tests/support/test_files.h"

namespace kelvaro::test {

struct ShownMessage {
  MessageKind kind;
  QString text;
  // The override cursor while the message was up; none when there was none.
  std::optional<Qt::CursorShape> cursor;
};

// The window with its message boxes and questions recorded instead of shown.
class RecordingWindow : public TfMain {
 public:
  using TfMain::TfMain;

  std::vector<ShownMessage> messages;
  // The questions asked, and the answer each gets.
  std::vector<QString> questions;
  bool replace = false;
  // Called as each step starts.
  std::function<void()> on_step_start;

  std::vector<QString> texts(MessageKind kind) const;

 protected:
  void showMessage(MessageKind kind, const QString& text) override;
  bool askToReplace(const QString& text) override;
  void stepStarting() override {
    if (on_step_start) on_step_start();
  }
};

// A recording window whose steps work in a folder of the test's own, next to
// the test's source files.
class WindowFixture {
 public:
  WindowFixture();

  // Writes a file into the test folder and returns its path.
  std::string write(std::string_view name, std::string_view bytes) const;
  std::string path(std::string_view name) const { return dir / name; }
  std::string workFolder() const { return dir / "work"; }

  TempDir dir;
  RecordingWindow window;
};

// What the pane shows, read back the way a user would get it: select all,
// then copy to the clipboard.
QString ShownText(QWidget& pane);

QString Q(std::string_view utf8);

// Runs `open`, which opens a modal dialog or a menu, and hands what opened to
// `inspect` before closing it; fails the test when nothing opened.
void InspectWhatOpens(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect);

}  // namespace kelvaro::test
