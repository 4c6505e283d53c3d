// A window larger than its screen, as a display scale of 200 % makes it on a
// small screen: its title bar and left edge stay on the screen, and its
// content scrolls.
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include "app/file_name_edit.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::test::WindowFixture;

class WindowSmallScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // The window fits the screen and its content, larger than the screen,
  // scrolls: every control can be scrolled into view and clicked with the
  // mouse.
  void theContentScrollsSoThatEveryControlIsInReach() {
    WindowFixture f;
    auto& w = f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(w.screen()->availableGeometry().contains(w.frameGeometry()),
             qPrintable(QString("%1x%2").arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
    auto* scroll = w.findChild<QScrollArea*>("formScrollArea");
    QVERIFY(scroll != nullptr);
    QVERIFY(scroll->widget()->width() > w.width() && scroll->widget()->height() > w.height());
    const QSize view = scroll->viewport()->size();
    for (QWidget* control : std::initializer_list<QWidget*>{w.FileNameEdit1, w.BitBtn1, w.Memo2, w.Button2, w.Button4,
                                                            w.FileNameEdit2, w.Label3}) {
      scroll->ensureWidgetVisible(control, 0, 0);
      const QRect visible = QRect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size())
                                .intersected(scroll->viewport()->rect());
      // As much of it as the view holds; a path field is wider than it.
      QVERIFY2(visible.width() >= std::min(control->width(), view.width()) &&
                   visible.height() >= std::min(control->height(), view.height()),
               qPrintable(control->objectName()));
    }

    // A click where the normalize button is shown reaches it: with no
    // source it asks for one.
    scroll->ensureWidgetVisible(w.Button2, 0, 0);
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.Button2->mapTo(&w, w.Button2->rect().center()));
    QCOMPARE(w.texts(kelvaro::MessageKind::kInformation), std::vector<QString>{"Необходимо выберать файл *.asc."});
  }
};

int main(int argc, char* argv[]) {
  // The offscreen screen is 800 x 800; at 200 % it holds 400 x 400.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  WindowSmallScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_small_screen_test.moc"
