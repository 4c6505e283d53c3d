// The steps as the buttons run them: each re-runs the one before it, errors
// end in one report and leave the window as it was, and the whole workflow
// from a source file to the saved CSV table.
#include <QClipboard>
#include <QDir>
#include <QTextEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "app/file_name_edit.h"
#include "app/message_dialog.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::MessageKind;
using kelvaro::Workspace;
using kelvaro::test::Q;
using kelvaro::test::ReadFile;
using kelvaro::test::RecordingWindow;
using kelvaro::test::TempDir;
using kelvaro::test::WindowFixture;
using kelvaro::test::WriteFile;

namespace {

const std::string kP1Source = "P1 123 45 30 105.234 1.5 90 12 10";
const std::string kP2Source = "P2 200 0 5 12 0 89 59 59";
const std::string kP1Table = "P1       123 45 30   105.234  1.500  90 12 10\r\n";
const std::string kP2Table = "P2       200  0  5    12.000  0.000  89 59 59\r\n";
const std::string kP1Csv = "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n";
const std::string kP2Csv = "P2      ; 200;  0;  5;      12.000;  0.000;  89; 59; 59\r\n";

struct ButtonStates {
  bool b1, b2, b3, b4;
  bool operator==(const ButtonStates&) const = default;
};

ButtonStates StatesOf(const kelvaro::TfMain& w) {
  return {w.Button1->isEnabled(), w.Button2->isEnabled(), w.Button3->isEnabled(), w.Button4->isEnabled()};
}

bool FolderIsEmpty(const std::string& folder) { return std::filesystem::is_empty(folder); }

// Converts `bytes` as the source `name` with one click, as after an earlier
// normalize; returns the source's path.
std::string Convert(WindowFixture& f, std::string_view name, const std::string& bytes) {
  const std::string source = f.write(name, bytes);
  f.window.FileNameEdit1->setText(Q(source));
  f.window.Button3->setEnabled(true);
  f.window.Button3->click();
  return source;
}

// Converts and saves, one click each; returns the source's path.
std::string ConvertAndSave(WindowFixture& f, std::string_view name, const std::string& bytes) {
  const std::string source = Convert(f, name, bytes);
  f.window.Button4->click();
  return source;
}

// Points the system's temporary location elsewhere for one test.
class TemporaryLocation {
 public:
#ifdef _WIN32
  static constexpr const char* kVariable = "TMP";  // the first that GetTempPath reads
#else
  static constexpr const char* kVariable = "TMPDIR";
#endif
  explicit TemporaryLocation(const std::string& folder)
      : old_(qgetenv(kVariable)), had_(qEnvironmentVariableIsSet(kVariable)) {
    qputenv(kVariable, QByteArray::fromStdString(folder));
  }
  ~TemporaryLocation() {
    if (had_) {
      qputenv(kVariable, old_);
    } else {
      qunsetenv(kVariable);
    }
  }

 private:
  QByteArray old_;
  bool had_;
};

}  // namespace

class WindowStepsTest : public QObject {
  Q_OBJECT

 private slots:
  void convertThenSaveWritesTheCsvTable() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = f.write("st1.asc", kP1Source + "\n\n" + kP2Source + "\n");
    w.FileNameEdit1->setText(Q(source));

    w.Button3->setEnabled(true);  // as after an earlier normalize
    w.Button3->click();

    QCOMPARE(w.messages.size(), 0u);
    QCOMPARE(w.Memo1->paneText(), kP1Table + kP2Table);
    QCOMPARE(w.Memo2->paneText(), kP1Csv + kP2Csv);
    QCOMPARE(w.FileNameEdit2->text(), Q(source + ".csv"));
    QVERIFY((StatesOf(w) == ButtonStates{false, true, false, true}));
    QVERIFY(FolderIsEmpty(f.workFolder()));

    w.Button4->click();

    QCOMPARE(ReadFile(source + ".csv"), kP1Csv + kP2Csv);
    QCOMPARE(w.texts(MessageKind::kInformation), std::vector<QString>{Q("См. в файле" + source + ".csv")});
    QVERIFY((StatesOf(w) == ButtonStates{true, true, false, true}));

    // Saving again silently replaces the file with the same bytes.
    WriteFile(source + ".csv", "something else");
    w.Button4->click();
    QCOMPARE(ReadFile(source + ".csv"), kP1Csv + kP2Csv);
    QCOMPARE(w.messages.size(), 2u);
  }

  void normalizeRereadsTheSourceThroughTheDisabledReadButton() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = Convert(f, "st1.asc", kP1Source + "\r\n");
    QVERIFY(!w.Button1->isEnabled());

    WriteFile(source, kP2Source + "\r\n");  // the source changed on disk
    w.Button2->click();

    QCOMPARE(w.messages.size(), 0u);
    QCOMPARE(w.Memo1->paneText(), kP2Table);
    // The read took the old table away: it no longer matches the source,
    // and with nothing left to save the read button is back.
    QCOMPARE(w.Memo2->paneText(), std::string());
    QVERIFY((StatesOf(w) == ButtonStates{true, true, true, false}));
  }

  // After an unsaved conversion a mistyped path fails the normalize; the
  // corrected path is then read with Enter in its field.
  void aFailedReadAfterAConversionIsNoDeadEnd() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = Convert(f, "st1.asc", kP1Source + "\r\n");
    QVERIFY(!w.Button1->isEnabled());

    w.FileNameEdit1->setText(Q(source + "x"));
    w.Button2->click();
    QCOMPARE(w.texts(MessageKind::kCritical).size(), 1u);
    QVERIFY((StatesOf(w) == ButtonStates{true, true, false, false}));

    w.FileNameEdit1->setText(Q(source));
    QTest::keyClick(w.FileNameEdit1->focusProxy(), Qt::Key_Return);
    QCOMPARE(w.texts(MessageKind::kCritical).size(), 1u);
    QCOMPARE(w.Memo1->paneText(), kP1Source + "\r\n");
    QCOMPARE(w.FileNameEdit2->text(), Q(source + ".csv"));
  }

  // A table is only ever saved under the name of the source it came from.
  void aReadTakesTheOldTableAwaySoItIsNotSavedUnderTheNewName_data() {
    QTest::addColumn<QByteArray>("freshSource");
    QTest::addColumn<bool>("alsoNormalize");
    QTest::newRow("read") << QByteArray::fromStdString(kP2Source + "\r\n") << false;
    QTest::newRow("read, normalize fails") << QByteArray("P2 200 0 5 12,5 0 89 59 59\r\n") << true;
    QTest::newRow("read fails") << QByteArray() << false;
  }

  void aReadTakesTheOldTableAwaySoItIsNotSavedUnderTheNewName() {
    QFETCH(QByteArray, freshSource);
    QFETCH(bool, alsoNormalize);
    WindowFixture f;
    auto& w = f.window;
    const std::string st1 = ConvertAndSave(f, "st1.asc", kP1Source + "\r\n");
    QCOMPARE(ReadFile(st1 + ".csv"), kP1Csv);

    // An empty row stands for a source that cannot be opened.
    const std::string fresh = freshSource.isEmpty() ? f.path("fresh.asc") : f.write("fresh.asc", freshSource.toStdString());
    w.FileNameEdit1->setText(Q(fresh));
    w.Button1->click();
    if (alsoNormalize) w.Button2->click();

    QCOMPARE(w.Memo2->paneText(), std::string());
    QVERIFY(!w.Button4->isEnabled());
    w.Button4->click();  // a disabled button does nothing
    QVERIFY(!std::filesystem::exists(fresh + ".csv"));
    QCOMPARE(w.texts(MessageKind::kInformation), std::vector<QString>{Q("См. в файле" + st1 + ".csv")});
    QCOMPARE(ReadFile(st1 + ".csv"), kP1Csv);
  }

  // A read that fails, or has no path, takes the result path away with the
  // table: the steps after it cannot save an empty table over the result of
  // the file read before.
  void aSavedResultOutlivesAWrongPathAndAnEmptyOne() {
    WindowFixture f;
    auto& w = f.window;
    const std::string st1 = ConvertAndSave(f, "st1.asc", kP1Source + "\r\n");
    QCOMPARE(ReadFile(st1 + ".csv"), kP1Csv);

    w.FileNameEdit1->setText(Q(f.path("no such file.asc")));
    w.Button1->click();
    QCOMPARE(w.FileNameEdit2->text(), QString());
    w.FileNameEdit1->setText(QString());
    w.Button2->click();
    w.Button3->click();
    QVERIFY(!w.Button4->isEnabled());
    w.Button4->click();

    QCOMPARE(ReadFile(st1 + ".csv"), kP1Csv);
    QCOMPARE(w.texts(MessageKind::kInformation),
             (std::vector<QString>{Q("См. в файле" + st1 + ".csv"), "Необходимо выберать файл *.asc.",
                                   "Необходимо выберать файл *.asc."}));
    // The wrong path's, and the conversion's of the empty pane: no records.
    QCOMPARE(w.texts(MessageKind::kCritical).size(), 2u);
    QVERIFY(w.texts(MessageKind::kCritical)[1].contains(Q("В файле нет ни одной записи")));
  }

  void normalizeWithoutASourceWorksOnThePane() {
    WindowFixture f;
    auto& w = f.window;
    w.Memo1->setPaneText(kelvaro::PaneText(kP1Source + "\r\n"));

    w.Button2->click();

    QCOMPARE(w.texts(MessageKind::kInformation), std::vector<QString>{"Необходимо выберать файл *.asc."});
    QCOMPARE(w.texts(MessageKind::kCritical).size(), 0u);
    QCOMPARE(w.Memo1->paneText(), kP1Table);
    QVERIFY(w.Button3->isEnabled());
  }

  void aBadRecordIsReportedOnceWithItsSourceLine() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = f.write("st1.asc", kP1Source + "\r\nP2 200 0 5 12,5 0 89 59 59\r\n");
    w.FileNameEdit1->setText(Q(source));
    w.show();

    w.Button2->click();

    QCOMPARE(w.messages.size(), 1u);
    QCOMPARE(w.messages[0].kind, MessageKind::kCritical);
    QCOMPARE(w.messages[0].text,
             QString("Ошибка: Invalid input (код 106).\n\nСтрока 2 исходного файла:\nP2 200 0 5 12,5 0 89 59 59\n\n"
                     "В числе «12,5» дробная часть отделена запятой, а нужна точка: напишите «12.5» в этой строке "
                     "исходного файла и нажмите «Упорядочить файл 00.asc», затем «Копировать для *.asc.csv»."));
    QCOMPARE(w.messages[0].cursor, std::nullopt);  // the busy cursor is gone before the report
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(w.isVisible());
    QCOMPARE(w.Memo1->paneText(), kP1Table);  // the records before the bad one
    QVERIFY((StatesOf(w) == ButtonStates{true, true, false, false}));
  }

  // A source whose line breaks were lost, with one bad token, and a line with
  // no space to wrap at (tabs for spaces): the report box shows the first
  // 200 characters of the line, every one of them, and fits on the screen,
  // OK in reach.
  void theReportOfALongLineShowsItWholeAndFitsOnTheScreen_data() {
    QTest::addColumn<QByteArray>("line");
    std::string megabyte;
    while (megabyte.size() < 1024 * 1024) megabyte += kP1Source + " ";
    QTest::newRow("a megabyte of records") << QByteArray::fromStdString(megabyte + "P2 200 0 5 12,5 0 89 59 59");
    QTest::newRow("no space to wrap at") << "P2\t200\t0\t5\t12\t0\t89\t59\t59" + QByteArray(200, '9');
  }

  void theReportOfALongLineShowsItWholeAndFitsOnTheScreen() {
    QFETCH(QByteArray, line);
    TempDir dir;
    std::filesystem::create_directory(dir / "work");
    kelvaro::TfMain w(std::make_unique<Workspace>(dir / "work"));
    const std::string source = dir / "st1.asc";
    WriteFile(source, line.toStdString() + "\r\n");
    w.FileNameEdit1->setText(Q(source));
    w.show();

    QString shown;
    QRect box_geometry;
    QSize view_room;
    QSizeF text_needs;
    QTimer::singleShot(0, &w, [&] {
      auto* box = qobject_cast<kelvaro::MessageDialog*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      box_geometry = box->frameGeometry();
      shown = box->textView()->toPlainText();
      view_room = box->textView()->viewport()->size();
      text_needs = box->textView()->document()->size();
      box->accept();
    });
    w.Button2->click();

    // The text as it is, no character added to wrap it.
    const QString start = "Ошибка: Invalid input (код 106).\n\nСтрока 1 исходного файла:\n";
    QVERIFY2(shown.startsWith(start + QString::fromLatin1(line.left(200)) + "…\n\n"), qPrintable(shown.left(300)));
    QVERIFY2(view_room.width() >= text_needs.width() && view_room.height() >= text_needs.height(),
             qPrintable(QString("the text needs %1x%2, the view has %3x%4")
                            .arg(text_needs.width())
                            .arg(text_needs.height())
                            .arg(view_room.width())
                            .arg(view_room.height())));
    QVERIFY2(w.screen()->availableGeometry().contains(box_geometry),
             qPrintable(QString("%1x%2").arg(box_geometry.width()).arg(box_geometry.height())));
  }

  // A path copied from the message, selected or with Ctrl+C, is the path:
  // pasted back into the source field it reads the file. A relative source
  // path is named whole in the message, with its folder.
  void aPathCopiedFromTheMessageIsThePath() {
    TempDir dir;
    std::filesystem::create_directory(dir / "work");
    kelvaro::TfMain w(std::make_unique<Workspace>(dir / "work"));
    const std::string source = dir / "a-folder-name-longer-than-twenty-letters.asc";
    WriteFile(source, kP1Source + "\r\n");
    w.FileNameEdit1->setText(QDir::current().relativeFilePath(Q(source)));
    w.Button3->setEnabled(true);
    w.Button3->click();
    w.show();

    QString copied;
    QTimer::singleShot(0, &w, [&] {
      auto* box = qobject_cast<kelvaro::MessageDialog*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      QGuiApplication::clipboard()->clear();
      QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
      copied = QGuiApplication::clipboard()->text();
      box->accept();
    });
    w.Button4->click();

    QCOMPARE(copied, QDir::toNativeSeparators(Q("См. в файле" + source + ".csv")));
    w.FileNameEdit1->setText(copied.mid(QStringLiteral("См. в файле").size()).chopped(4));
    w.Button1->click();  // a message here would wait for a click that never comes
    QCOMPARE(w.Memo1->paneText(), kP1Source + "\r\n");
  }

  void aFailedConversionLeavesSaveDisabledAndTheEarlierResultIntact() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = ConvertAndSave(f, "wide.asc", kP1Source + "\r\n");
    QCOMPARE(ReadFile(source + ".csv"), kP1Csv);

    // The second distance fills its field and runs into the number before it.
    WriteFile(source, kP1Source + "\r\nP2 200 0 5 1234567.891 0 89 59 59\r\n" + kP1Source + "\r\n");
    w.Button2->click();
    w.Button3->click();

    QCOMPARE(w.texts(MessageKind::kCritical).size(), 1u);
    QVERIFY(w.texts(MessageKind::kCritical)[0].startsWith("Ошибка: Invalid input (код 106).\n\nСтрока 2 исходного файла:\n"));
    QCOMPARE(w.Memo2->paneText(), kP1Csv);  // the lines before the bad record
    // Nothing to save, so the read is on again.
    QVERIFY((StatesOf(w) == ButtonStates{true, true, false, false}));
    w.Button4->click();
    QCOMPARE(ReadFile(source + ".csv"), kP1Csv);
    QCOMPARE(w.texts(MessageKind::kInformation).size(), 1u);  // the first save's alone

    // Normalize is still there to go on with once the source is mended.
    WriteFile(source, kP2Source + "\r\n");
    w.Button2->click();
    w.Button3->click();
    QVERIFY((StatesOf(w) == ButtonStates{false, true, false, true}));
    QCOMPARE(w.Memo2->paneText(), kP2Csv);
  }

  void aFailedSaveKeepsTheReadButtonDisabled() {
    WindowFixture f;
    auto& w = f.window;
    w.FileNameEdit1->setText(Q(f.write("st1.asc", kP1Source + "\r\n")));
    w.Button3->setEnabled(true);
    w.Button3->click();
    const std::string result = f.path("no such folder/st1.asc.csv");
    w.FileNameEdit2->setText(Q(result));

    w.Button4->click();

    QCOMPARE(w.texts(MessageKind::kCritical),
             std::vector<QString>{Q("Unable to create file \"" + result + "\"\n\nПапки «" + f.path("no such folder") +
                                    "» больше нет (может быть, отключён диск или флешка): верните её или прочитайте "
                                    "файл *.asc из другой папки.")});
    QCOMPARE(w.texts(MessageKind::kInformation).size(), 0u);
    QVERIFY((StatesOf(w) == ButtonStates{false, true, false, true}));
  }

  void withoutAWorkFolderOnlyTheStepsThatNeedItFail() {
    TempDir dir;
    RecordingWindow w{std::unique_ptr<Workspace>()};
    const std::string source = dir / "st1.asc";
    WriteFile(source, kP1Source + "\r\n");
    w.FileNameEdit1->setText(Q(source));

    w.Button2->click();

    QCOMPARE(w.texts(MessageKind::kCritical),
             std::vector<QString>{"Ошибка: не удалось создать папку для рабочих файлов."});
    QCOMPARE(w.Memo1->paneText(), kP1Source + "\r\n");  // the read before it worked
    QVERIFY(!w.Button3->isEnabled());
  }

  void thePrivateWorkFolderLivesAsLongAsTheWindow() {
    TempDir temporary;
    const TemporaryLocation location(temporary.path().string());
    std::filesystem::path folder;
    {
      RecordingWindow w;
      const std::string source = temporary / "st1.asc";
      WriteFile(source, kP1Source + "\r\n");
      w.FileNameEdit1->setText(Q(source));
      w.Button3->setEnabled(true);
      w.Button3->click();
      QCOMPARE(w.messages.size(), 0u);
      QCOMPARE(w.Memo2->paneText(), kP1Csv);

      for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
        if (entry.is_directory()) folder = entry.path();
      }
      QVERIFY(!folder.empty());
#ifdef _WIN32
      // No work file is left; the lock file that tells a live window's folder stays with it.
      QCOMPARE(kelvaro::test::ListFolder(folder), std::vector<std::string>{"kelvaro.lock"});
#else
      QVERIFY(FolderIsEmpty(folder.string()));
#endif
    }
    QVERIFY(!std::filesystem::exists(folder));
  }

  // Said in Russian, with the folder, the reason and what to do.
  void anUnusableTemporaryLocationIsReportedWhenAStepNeedsIt_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("where");  // %1: the folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << false << "во временной папке «%1»" << "такой папки нет";
    QTest::newRow("read-only") << true << "во временной папке «%1»" << "нет прав на запись в неё";
  }

  void anUnusableTemporaryLocationIsReportedWhenAStepNeedsIt() {
    QFETCH(bool, readOnly);
    QFETCH(QString, where);
    QFETCH(QString, reason);
    TempDir dir;
    const std::string location = dir / "temporary";
    if (readOnly) {
      std::filesystem::create_directory(location);
      if (!kelvaro::test::MakeReadOnly(location)) QSKIP("this file system cannot make a folder read-only");
    }
    std::unique_ptr<RecordingWindow> w;
    {
      const TemporaryLocation temporary(location);
      w = std::make_unique<RecordingWindow>();
    }
    if (readOnly) kelvaro::test::MakeWritable(location);
    QVERIFY(w->Button1->isEnabled());
    w->Button2->click();  // the source path is empty, so the read only asks for it

#ifdef _WIN32
    const QString variables = "её задают переменные среды TMP и TEMP";
#else
    const QString variables = "её задаёт переменная среды TMPDIR";
#endif
    QCOMPARE(w->texts(MessageKind::kCritical),
             std::vector<QString>{"Ошибка: не удалось создать папку для рабочих файлов " +
                                  where.replace("%1", QDir::toNativeSeparators(Q(location))) + ": " + reason +
                                  ". Временная папка должна существовать и быть доступна для записи; " + variables +
                                  ". Исправьте это и запустите программу снова."});
  }
};

QTEST_MAIN(WindowStepsTest)
#include "window_steps_test.moc"
