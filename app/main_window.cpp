#include "app/main_window.h"

namespace kelvaro {

TfMain::TfMain(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Kelvaro, v 5.2 -- Обработка файла *.asc в файл *.asc.csv"));
  setFixedSize(724, 637);
}

}  // namespace kelvaro
