// A window larger than its screen, as a display scale of 200 % makes it on a
// small screen: its title bar and left edge stay on the screen.
#include <QScreen>
#include <QtTest>

#include "tests/app/window_test_support.h"

using kelvaro::test::WindowFixture;

class WindowSmallScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void aWindowLargerThanTheScreenStartsAtItsTopLeft() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QRect area = f.window.screen()->availableGeometry();
    QVERIFY2(area.width() < f.window.width() || area.height() < f.window.height(),
             qPrintable(QString("the screen has room for the window: %1x%2").arg(area.width()).arg(area.height())));
    QCOMPARE(f.window.frameGeometry().topLeft(), area.topLeft());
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
