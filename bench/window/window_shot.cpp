// kelvaro-window-shot: a picture of the window after converting a file.
//
//   kelvaro-window-shot SOURCE PNG [--select]
//
// Shows the window (on the offscreen platform unless QT_QPA_PLATFORM names
// another), sets SOURCE as the source path, clicks Button3 and saves the
// window as PNG. With --select, the second and third records of each pane are
// selected from the keyboard first and the focus then moves to Button2, so the
// picture shows selections without focus. docs/window.png is made with it.
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "app/file_name_edit.h"
#include "app/main_window.h"
#include "app/pane_view.h"

namespace {

class ShotWindow : public kelvaro::TfMain {
 public:
  int messages = 0;

 protected:
  void showMessage(kelvaro::MessageKind, const QString& text) override {
    ++messages;
    std::fprintf(stderr, "kelvaro-window-shot: the window says: %s\n", qUtf8Printable(text));
  }
};

void Press(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(&target, &release);
}

// Lines 2 and 3 selected, break included, as Shift+Down twice selects them.
void SelectSecondAndThirdLines(kelvaro::PaneView& pane) {
  QWidget& view = *pane.focusProxy();
  view.setFocus();
  Press(view, Qt::Key_Home, Qt::ControlModifier);
  Press(view, Qt::Key_Down);
  Press(view, Qt::Key_Down, Qt::ShiftModifier);
  Press(view, Qt::Key_Down, Qt::ShiftModifier);
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool select = argc == 4 && std::strcmp(argv[3], "--select") == 0;
  if (argc != 3 && !select) {
    std::fprintf(stderr, "usage: kelvaro-window-shot SOURCE PNG [--select]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  ShotWindow window;
  window.show();
  QApplication::processEvents();
  window.FileNameEdit1->setText(QString::fromLocal8Bit(argv[1]));
  window.Button3->setEnabled(true);
  window.Button3->click();
  if (window.messages != 0) return 1;
  if (select) {
    SelectSecondAndThirdLines(*window.Memo1);
    SelectSecondAndThirdLines(*window.Memo2);
    window.Button2->setFocus();  // Button1 is off after a conversion
  }
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "kelvaro-window-shot: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
