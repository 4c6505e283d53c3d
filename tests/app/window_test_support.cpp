/*
 * Lets tests drive the window without anyone at the screen. What the window would say or ask lands
 * in vectors that a test reads afterwards, while the free functions work real widgets through key
 * events, the clipboard and a timer.
 */
#include "tests/app/window_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QTimer>
#include <QtTest>
#include <filesystem>

namespace kelvaro::test {

namespace {

std::unique_ptr<Workspace> WorkspaceIn(const TempDir& dir) {
  const std::filesystem::path folder = dir.path() / "work";
  std::filesystem::create_directory(folder);
  return std::make_unique<Workspace>(folder);
}

}  // namespace

std::vector<QString> RecordingWindow::texts(MessageKind kind) const {
  std::vector<QString> out;
  for (const ShownMessage& message : messages) {
    if (message.kind == kind) out.push_back(message.text);
  }
  return out;
}

void RecordingWindow::showMessage(MessageKind kind, const QString& text) {
  const QCursor* cursor = QApplication::overrideCursor();
  messages.push_back({kind, text, cursor ? std::optional(cursor->shape()) : std::nullopt});
}

bool RecordingWindow::askToReplace(const QString& text) {
  questions.push_back(text);
  return replace;
}

// `dir` is declared before `window`, so the folder exists when the workspace is made in it and
// outlives the window.
WindowFixture::WindowFixture() : window(WorkspaceIn(dir)) {}

std::string WindowFixture::write(std::string_view name, std::string_view bytes) const {
  const std::string file = dir / name;
  WriteFile(file, bytes);
  return file;
}

QString ShownText(QWidget& pane) {
  QWidget* target = pane.focusProxy() != nullptr ? pane.focusProxy() : &pane;
  // Cleared first, so a copy that puts nothing there reads as empty, not as earlier text.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
  return QGuiApplication::clipboard()->text();
}

void InspectWhatOpens(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect) {
  bool inspected = false;
  // Queued before `open()`, which may block in its own event loop: the timer fires inside that
  // loop, and closing the widget lets `open()` return.
  QTimer::singleShot(0, [&] {
    QWidget* opened = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::activeModalWidget();
    if (opened == nullptr) return;
    inspect(opened);
    inspected = true;
    opened->close();
  });
  open();
  // On failure this returns from here only; the calling test runs on.
  QVERIFY(inspected);
}

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace kelvaro::test
