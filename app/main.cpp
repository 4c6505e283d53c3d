#include <QApplication>

#include "app/main_window.h"
#include "app/russian_texts.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  kelvaro::InstallRussianTexts(application);
  kelvaro::TfMain fMain;
  fMain.show();
  return QApplication::exec();
}
