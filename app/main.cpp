#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "app/main_window.h"
#include "app/pane_storage.h"
#include "app/russian_texts.h"
#include "platform/signal_clean_up.h"

// kelvaro [FILE...]: the window; the first FILE given is read at once.
int main(int argc, char* argv[]) {
  kelvaro::UseHugePagesForPaneTexts();
  QApplication application(argc, argv);
  kelvaro::InstallRussianTexts(application);
  // Without Qt's own options, which QApplication took; on Windows in UTF-16 from the system.
  const QStringList files = QApplication::arguments().mid(1);
  kelvaro::TfMain fMain;
  // The work folder goes also when Ctrl+C or a termination signal ends the program.
  kelvaro::signal_clean_up::Install();
  fMain.show();
  // Once the window is up, so that a message of the read has it behind.
  if (!files.isEmpty()) QTimer::singleShot(0, &fMain, [&fMain, &files] { fMain.openSourceFile(files.front()); });
  return QApplication::exec();
}
