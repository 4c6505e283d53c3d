#include <QApplication>

#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  kelvaro::TfMain fMain;
  fMain.show();
  return QApplication::exec();
}
