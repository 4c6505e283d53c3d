// kelvaro-pane-reader-bench: what a screen reader's questions cost on a large
// pane.
//
//   kelvaro-pane-reader-bench [MEGABYTES]     # 50 by default
//
// Fills a pane with records (Cyrillic names, so that the UTF-8 text has
// characters of two bytes) up to MEGABYTES, and times through the pane's
// accessibility interface: the first question that needs the line offsets
// (counted once for each new text), then a line near the end, a range in the
// middle, the caret, and the whole text, which a screen reader asks for only
// with NoBoundary.
#include <QApplication>
#include <QAccessible>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/pane_view.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;

  kelvaro::PaneText bytes;
  for (int i = 0; bytes.size() < megabytes * 1024 * 1024; ++i) {
    bytes += "Точка" + std::to_string(i % 1000) + " 123 45 30 105.234 1.5 90 12 10\r\n";
  }
  kelvaro::PaneView pane;
  pane.setPaneText(bytes);
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(pane.focusProxy())->textInterface();

  auto start = std::chrono::steady_clock::now();
  const int count = text->characterCount();
  std::printf("pane of %zu bytes, %d characters, %zu lines\n", bytes.size(), count, pane.lineCount());
  std::printf("  first question (line offsets counted)   %9.3f ms\n", MillisecondsSince(start));

  int from = 0;
  int to = 0;
  start = std::chrono::steady_clock::now();
  constexpr int kQuestions = 10000;
  for (int i = 0; i < kQuestions; ++i) text->textAtOffset(count - 1 - i * 37, QAccessible::LineBoundary, &from, &to);
  std::printf("  a line near the end                     %9.3f us\n", MillisecondsSince(start) * 1000 / kQuestions);

  start = std::chrono::steady_clock::now();
  QString range;
  for (int i = 0; i < kQuestions; ++i) range = text->text(count / 2 + i, count / 2 + i + 1000);
  std::printf("  1,000 characters in the middle          %9.3f us\n", MillisecondsSince(start) * 1000 / kQuestions);

  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kQuestions; ++i) text->cursorPosition();
  std::printf("  the caret                               %9.3f us\n", MillisecondsSince(start) * 1000 / kQuestions);

  start = std::chrono::steady_clock::now();
  const QString whole = text->text(0, count);
  std::printf("  the whole text                          %9.3f ms (%lld characters)\n", MillisecondsSince(start),
              static_cast<long long>(whole.size()));
  return whole.size() == count && range.size() == 1000 ? 0 : 1;
}
