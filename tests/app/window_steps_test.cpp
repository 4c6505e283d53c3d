// The steps as the buttons run them: each re-runs the one before it, errors
// end in one report and leave the window as it was, and the whole workflow
// from a source file to the saved CSV table.
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/file_name_edit.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::MessageKind;
using kelvaro::Workspace;
using kelvaro::testing::Q;
using kelvaro::testing::ReadFile;
using kelvaro::testing::RecordingWindow;
using kelvaro::testing::TempDir;
using kelvaro::testing::WindowFixture;
using kelvaro::testing::WriteFile;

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
    const std::string source = f.write("st1.asc", kP1Source + "\r\n");
    w.FileNameEdit1->setText(Q(source));
    w.Button3->setEnabled(true);
    w.Button3->click();
    QVERIFY(!w.Button1->isEnabled());

    WriteFile(source, kP2Source + "\r\n");  // the source changed on disk
    w.Button2->click();

    QCOMPARE(w.messages.size(), 0u);
    QCOMPARE(w.Memo1->paneText(), kP2Table);
    QCOMPARE(w.Memo2->paneText(), kP1Csv);  // the CSV pane is the convert step's alone
    QVERIFY((StatesOf(w) == ButtonStates{false, true, true, true}));
  }

  void normalizeWithoutASourceWorksOnThePane() {
    WindowFixture f;
    auto& w = f.window;
    w.Memo1->setPaneText(kP1Source + "\r\n");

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
             QString("Ошибка: Invalid input (код 106).\n\nСтрока 2 исходного файла:\nP2 200 0 5 12,5 0 89 59 59"));
    QCOMPARE(w.messages[0].cursor, std::nullopt);  // the busy cursor is gone before the report
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(w.isVisible());
    QCOMPARE(w.Memo1->paneText(), kP1Table);  // the records before the bad one
    QVERIFY((StatesOf(w) == ButtonStates{true, true, false, false}));
  }

  void aFailedConversionStillSwitchesTheButtons() {
    WindowFixture f;
    auto& w = f.window;
    // The second distance fills its field and runs into the number before it.
    const std::string source =
        f.write("st1.asc", kP1Source + "\r\nP2 200 0 5 1234567.891 0 89 59 59\r\n" + kP1Source + "\r\n");
    w.FileNameEdit1->setText(Q(source));
    w.Button3->setEnabled(true);

    w.Button3->click();

    QCOMPARE(w.texts(MessageKind::kCritical).size(), 1u);
    QVERIFY(w.texts(MessageKind::kCritical)[0].startsWith("Ошибка: Invalid input (код 106).\n\nСтрока 2 исходного файла:\n"));
    QCOMPARE(w.Memo2->paneText(), kP1Csv);
    QVERIFY((StatesOf(w) == ButtonStates{false, true, false, true}));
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

    QCOMPARE(w.texts(MessageKind::kCritical), std::vector<QString>{Q("Unable to create file \"" + result + "\"")});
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
      QVERIFY(FolderIsEmpty(folder.string()));
    }
    QVERIFY(!std::filesystem::exists(folder));
  }

  void aMissingTemporaryLocationIsReportedWhenAStepNeedsIt() {
    TempDir dir;
    const TemporaryLocation location((dir / "gone"));
    RecordingWindow w;
    QVERIFY(w.Button1->isEnabled());
    w.Button2->click();  // the source path is empty, so the read only asks for it

    const auto reports = w.texts(MessageKind::kCritical);
    QCOMPARE(reports.size(), 1u);
    QVERIFY2(reports[0].startsWith("Ошибка: не удалось создать папку для рабочих файлов ("), qPrintable(reports[0]));
  }
};

QTEST_MAIN(WindowStepsTest)
#include "window_steps_test.moc"
