#pragma once

#include <QStringList>

class QCoreApplication;

namespace kelvaro {

// Where Qt's Russian translation (qtbase_ru.qm) is looked for, in this order:
// a "translations" folder beside the program, where a Windows package puts
// it, then the folder Qt keeps its translations in.
QStringList QtTranslationFolders();

// Makes Qt's own texts Russian (the open-file dialog, the path field's menu,
// standard buttons) and Russian the locale for the dates and sizes Qt shows,
// whatever locale the program was started in: the window is Russian
// throughout. The translation comes from the first of `folders` that holds
// it. False when none does; Qt's own texts then stay English.
bool InstallRussianTexts(QCoreApplication& application, const QStringList& folders = QtTranslationFolders());

}  // namespace kelvaro
