#include <QApplication>

#include "app/main_window.h"
#include "app/pane_storage.h"
#include "app/russian_texts.h"
#include "platform/signal_clean_up.h"

int main(int argc, char* argv[]) {
  kelvaro::UseHugePagesForPaneTexts();
  QApplication application(argc, argv);
  kelvaro::InstallRussianTexts(application);
  kelvaro::TfMain fMain;
  // The work folder goes also when Ctrl+C or a termination signal ends the program.
  kelvaro::signal_clean_up::Install();
  fMain.show();
  return QApplication::exec();
}
