#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "app/batch_conversion.h"
#include "app/main_window.h"
#include "app/pane_storage.h"
#include "app/russian_texts.h"
#include "platform/private_workspace.h"
#include "platform/signal_clean_up.h"

// kelvaro [FILE...]: the window; the first FILE given is read at once.
// kelvaro --convert [--xlsx] FILE...: Explorer's conversion, no window.
int main(int argc, char* argv[]) {
  kelvaro::UseHugePagesForPaneTexts();
  QApplication application(argc, argv);
  kelvaro::InstallRussianTexts(application);
  // Without Qt's own options, which QApplication took; on Windows in UTF-16 from the system.
  const QStringList arguments = QApplication::arguments().mid(1);
  if (!arguments.isEmpty() && arguments.front() == QStringLiteral("--convert")) {
    // A result half written when a signal ends the run is removed.
    kelvaro::signal_clean_up::Install();
    // What killed runs left in the temporary folder goes, as the window's start removes it.
    kelvaro::RemoveDeadWorkFolders();
    return kelvaro::RunBatchConversion(arguments.mid(1));
  }
  kelvaro::TfMain fMain;
  // The work folder goes also when Ctrl+C or a termination signal ends the program.
  kelvaro::signal_clean_up::Install();
  fMain.show();
  // Once the window is up, so that a message of the read has it behind.
  if (!arguments.isEmpty()) {
    QTimer::singleShot(0, &fMain, [&fMain, &arguments] { fMain.openSourceFile(arguments.front()); });
  }
  return QApplication::exec();
}
