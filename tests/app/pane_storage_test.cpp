// The window program's storage for pane texts: large texts aligned for huge
// pages, and the steps giving the same tables with it as with operator new.
#include <QtTest>
#include <cstdint>
#include <string>

#include "app/pane_storage.h"
#include "convert/csv_step.h"
#include "convert/normalize_step.h"
#include "convert/pane_text.h"
#include "convert/workspace.h"
#include "tests/support/test_files.h"

class PaneStorageTest : public QObject {
  Q_OBJECT

 private slots:
  // Before any pane text exists, as main() does.
  void initTestCase() { kelvaro::UseHugePagesForPaneTexts(); }

  void largeTextsAreAlignedForHugePagesAndHoldTheirBytes() {
    kelvaro::PaneText text(std::size_t{8} << 20, 'x');
    text += "end";
#ifdef __linux__
    QCOMPARE(reinterpret_cast<std::uintptr_t>(text.data()) % (std::uintptr_t{2} << 20), std::uintptr_t{0});
#endif
    QCOMPARE(text.substr(text.size() - 4), kelvaro::PaneText("xend"));
    kelvaro::PaneText small("small");  // a few bytes take the usual storage
    QCOMPARE(small, kelvaro::PaneText("small"));
  }

  void theStepsGiveTheSameTables() {
    std::string source;
    for (int i = 0; i < 200'000; ++i) source += "P" + std::to_string(i) + " 123 45 30 105.234 1.5 90 12 10\r\n";
    kelvaro::test::TempDir work_dir;
    kelvaro::Workspace work(work_dir.path());
    kelvaro::NormalizedSource learned;
    kelvaro::PaneText left(source);
    kelvaro::PaneText right;
    kelvaro::NormalizeTable(work, left, learned);
    QCOMPARE(kelvaro::ProduceCsvTable(work, learned, right, [] {}), kelvaro::CsvOutcome::kDone);
    QCOMPARE(left.size(), std::size_t{200'000} * 47);
    QCOMPARE(right.size(), std::size_t{200'000} * 57);
    QVERIFY(right.starts_with("P0      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n"));
    QVERIFY(right.ends_with("P199999 ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n"));
  }
};

QTEST_GUILESS_MAIN(PaneStorageTest)
#include "pane_storage_test.moc"
