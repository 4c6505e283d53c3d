// The window program's allocation: large blocks aligned for huge pages, every
// block released with free, exhausted memory reported as std::bad_alloc.
#include "app/large_blocks.h"

#include <QtTest>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

bool AlignedForHugePages(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % kelvaro::kHugePage == 0;
}

}  // namespace

class LargeBlocksTest : public QObject {
  Q_OBJECT

 private slots:
  void largeBlocksAreAlignedForHugePages() {
#ifdef KELVARO_LARGE_BLOCKS_ON_HUGE_PAGES
    for (const std::size_t size : {kelvaro::kLargeBlock, 2 * kelvaro::kLargeBlock + 1, std::size_t{47'000'000}}) {
      void* block = ::operator new(size);
      QVERIFY2(AlignedForHugePages(block), qPrintable(QString::number(size)));
      std::memset(block, 1, size);
      ::operator delete(block, size);
    }
    // A pane's text takes the same way.
    const std::string text(50'000'000, 'x');
    QVERIFY(AlignedForHugePages(text.data()));
    // Small blocks as before, in and out among the large ones.
    for (int i = 0; i < 1000; ++i) delete new std::string(100, 'y');
#else
    QSKIP("large blocks get no huge pages on this build");
#endif
  }

  void exhaustedMemoryIsReportedAsBadAlloc() {
#if defined(KELVARO_UNDER_SANITIZER)
    QSKIP("the sanitizer ends the program on such a request");
#else
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, (void)::operator new(std::size_t{1} << 62));
#endif
  }
};

QTEST_MAIN(LargeBlocksTest)
#include "large_blocks_test.moc"
