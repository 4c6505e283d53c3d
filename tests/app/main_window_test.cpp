/*
 * Checks that a newly made main window is 724 by 637 pixels and cannot be resized.
 */
#include <QtTest>

#include "app/main_window.h"

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void hasFixedClientSize() {
    kelvaro::TfMain window;
    QCOMPARE(window.size(), QSize(724, 637));
    QCOMPARE(window.minimumSize(), window.maximumSize());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
