#include "app/russian_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kelvaro {

namespace {

constexpr auto kQtTranslation = QLatin1StringView("qtbase_ru.qm");

// The words of the open-file dialog's type column that Qt's Russian
// translation lacks (it has no texts yet for the context Qt 6 moved them to).
class DialogTypeWords : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* source_text, const char*, int) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    if (qstrcmp(source_text, "Folder") == 0) return QStringLiteral("Папка");
    if (qstrcmp(source_text, "Drive") == 0) return QStringLiteral("Диск");
    return QString();
  }
};

}  // namespace

QStringList QtTranslationFolders() {
  return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool InstallRussianTexts(QCoreApplication& application, const QStringList& folders) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  bool installed = false;
  for (const QString& folder : folders) {
    const QString file = QDir(folder).filePath(kQtTranslation);
    if (!QFileInfo(file).isFile()) continue;
    auto* translator = new QTranslator(&application);
    if (translator->load(file)) {
      installed = QCoreApplication::installTranslator(translator);
      break;
    }
    delete translator;
  }
  // Installed last, so asked first; it passes on whatever it does not know.
  QCoreApplication::installTranslator(new DialogTypeWords(&application));
  return installed;
}

}  // namespace kelvaro
