// kelvaro-window-bench: one click on the convert button of the window, timed.
//
//   kelvaro-window-bench FILE
//
// Shows the window (on the offscreen platform unless QT_QPA_PLATFORM names
// another), sets FILE as the source path and clicks Button3, which reads,
// normalizes and converts; then has the window paint. Prints the wall time from
// the click until both panes have painted, and the process's peak resident
// memory before the click and at the end. bench/window/run.sh runs it beside
// kelvaro-convert on the same file.
#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/file_name_edit.h"
#include "app/main_window.h"
#include "app/pane_storage.h"
#include "app/pane_view.h"

namespace {

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

// Counts the paint events that reach a pane or any widget inside it.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& pane) {
    pane.installEventFilter(this);
    for (QWidget* child : pane.findChildren<QWidget*>()) child->installEventFilter(this);
  }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// The window with its message boxes printed instead of shown, so that a
// failing step ends the run instead of waiting for a click.
class BenchWindow : public kelvaro::TfMain {
 public:
  int messages = 0;

 protected:
  void showMessage(kelvaro::MessageKind, const QString& text) override {
    ++messages;
    std::fprintf(stderr, "kelvaro-window-bench: the window says: %s\n", qUtf8Printable(text));
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvaro-window-bench FILE\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the program does, unless the benchmark measures the panes without it.
  if (qEnvironmentVariableIsEmpty("KELVARO_PLAIN_PANE_STORAGE")) kelvaro::UseHugePagesForPaneTexts();
  QApplication application(argc, argv);

  BenchWindow window;
  window.show();
  QApplication::processEvents();
  window.FileNameEdit1->setText(QString::fromLocal8Bit(argv[1]));
  // The button opens after a normalize; its click still runs the whole chain.
  window.Button3->setEnabled(true);
  PaintCounter left(*window.Memo1);
  PaintCounter right(*window.Memo2);
  const long base_kib = PeakKib();

  const auto start = std::chrono::steady_clock::now();
  window.Button3->click();
  window.repaint();
  QApplication::processEvents();
  const auto end = std::chrono::steady_clock::now();

  if (window.messages != 0 || !window.Button4->isEnabled() || window.Memo2->paneText().empty()) {
    std::fprintf(stderr, "kelvaro-window-bench: the conversion did not complete\n");
    return 1;
  }
  if (left.paints == 0 || right.paints == 0) {
    std::fprintf(stderr, "kelvaro-window-bench: a pane was not painted\n");
    return 1;
  }
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("click_seconds %.3f\npeak_kib %ld\nbase_kib %ld\nleft_pane_bytes %zu\nright_pane_bytes %zu\n", seconds,
              PeakKib(), base_kib, window.Memo1->paneText().size(), window.Memo2->paneText().size());
  return 0;
}
