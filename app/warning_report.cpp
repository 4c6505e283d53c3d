/*
 * Turns the warnings of a conversion into Russian message text. WarningReport puts an introduction
 * before the lines of WarningLines, which in turn numbers and ends each sentence fragment that
 * RussianWarningText words by its kind. The helpers above them supply the pieces: quoted source
 * bytes, the name of an angle column and the limit it breaks.
 */
#include "app/warning_report.h"

#include <QStringList>
#include <string_view>

#include "app/error_advice.h"
#include "app/pane_decoding.h"
#include "convert/text_encoding.h"

namespace kelvaro {

namespace {

// A name or value as the source shows it: UTF-8 when it reads as such, else
// Windows-1251, as the panes read a source; in «».
QString Quoted(const std::string& bytes) {
  const std::string_view view = bytes;
  return QStringLiteral("«%1»").arg(DecodePaneBytes(view, EncodingOf(view)));
}

// "минуты горизонтального угла (N2)"
QString AngleColumn(std::size_t column) {
  static const char* const kParts[] = {"градусы", "минуты", "секунды"};
  const bool vertical = column >= 6;
  // Horizontal angles take columns 1 to 3 and vertical ones 6 to 8, so the offset within a group
  // picks the unit: N2 gives (2 - 1) % 3 = 1 and N7 gives (7 - 6) % 3 = 1, both minutes. Other
  // columns must not be passed, as they would be named as angles too.
  const std::size_t part = (vertical ? column - 6 : column - 1) % 3;
  return QStringLiteral("%1 %2 угла (N%3)")
      .arg(QString::fromUtf8(kParts[part]),
           vertical ? QStringLiteral("вертикального") : QStringLiteral("горизонтального"))
      .arg(column);
}

// "а градусов угла бывает меньше 360", "а минут и секунд бывает меньше 60"
QString BelowLimit(std::size_t column) {
  // Columns 1 and 6 hold degrees; whatever else comes here is taken for minutes or seconds.
  return column == 1 || column == 6 ? QStringLiteral("а градусов угла бывает меньше 360")
                                    : QStringLiteral("а минут и секунд бывает меньше 60");
}

// "в наблюдении нет вертикального угла V (WI 22) и наклонного расстояния (WI 31)"
QString IncompleteObservation(unsigned lacks) {
  QStringList parts;
  if ((lacks & kLacksName) != 0) parts << QStringLiteral("номера точки (WI 11)");
  if ((lacks & kLacksHz) != 0) parts << QStringLiteral("горизонтального угла Hz (WI 21)");
  if ((lacks & kLacksV) != 0) parts << QStringLiteral("вертикального угла V (WI 22)");
  if ((lacks & kLacksDistance) != 0) parts << QStringLiteral("наклонного расстояния (WI 31)");
  // The last part is taken off to be joined with "и" instead of a comma: three parts read "A, B и
  // C", two "A и B", and one stands alone.
  QString listed = parts.isEmpty() ? QString() : parts.takeLast();
  if (!parts.isEmpty()) listed = parts.join(QStringLiteral(", ")) + QStringLiteral(" и ") + listed;
  return QStringLiteral("в наблюдении GSI нет %1, и строки таблицы оно не даёт").arg(listed);
}

}  // namespace

QString RussianWarningText(const ConversionWarning& warning) {
  switch (warning.kind) {
    case WarningKind::kIncompleteObservation: return IncompleteObservation(warning.lacks);
    case WarningKind::kNumberEndsName:
      return QStringLiteral(
                 "имя точки %1 кончается числом: возможно, в записи одно число лишнее и оно прочитано как часть "
                 "имени")
          .arg(Quoted(warning.value));
    case WarningKind::kAngleOutOfRange:
      // One arg call fills all three places in a single pass, so a "%1" inside the quoted value
      // stays plain text.
      return QStringLiteral("%1 — %2, %3").arg(AngleColumn(warning.column), Quoted(warning.value),
                                               BelowLimit(warning.column));
    case WarningKind::kAngleRoundsToLimit:
      return QStringLiteral("%1 — %2, в таблице округляется до %3, %4")
          .arg(AngleColumn(warning.column), Quoted(warning.value),
               warning.column == 1 || warning.column == 6 ? QStringLiteral("360") : QStringLiteral("60"),
               BelowLimit(warning.column));
    case WarningKind::kCutNamesCollide:
      return QStringLiteral(
                 "имя точки %1 в таблице обрезается до восьми знаков, %2, как и другое имя, %3 в строке %4: в "
                 "таблице их не различить")
          .arg(Quoted(warning.value), Quoted(warning.cut), Quoted(warning.other))
          .arg(static_cast<qulonglong>(warning.other_line));
  }
  // Reached only by a kind that no case names; without a default in the switch, compilers can warn
  // about a missing case.
  return QStringLiteral("запись, возможно, неверна");
}

QString WarningLines(const ConversionWarnings& warnings) {
  QStringList lines;
  const std::vector<ConversionWarning>& kept = warnings.kept();
  for (std::size_t i = 0; i < kept.size() && i < kMostWarningsShown; ++i) {
    // The warning's text goes in last, so percent signs quoted from the source are not taken for
    // places to fill.
    lines << QStringLiteral("Строка %1: %2.")
                 .arg(static_cast<qulonglong>(kept[i].line))
                 .arg(RussianWarningText(kept[i]));
  }
  // The remainder comes from told(), not from the size of kept(): 25 told gives 20 lines and "5".
  // It adds up as long as kept() holds at least the first kMostWarningsShown.
  if (warnings.told() > kMostWarningsShown) {
    lines << QStringLiteral("…и ещё предупреждений: %1.").arg(static_cast<qulonglong>(warnings.told() - kMostWarningsShown));
  }
  return lines.join(u'\n');
}

QString WarningReport(const ConversionWarnings& warnings) {
  // Without this check the introduction would appear with no lines under it.
  if (warnings.empty()) return QString();
  return QStringLiteral(
             "Таблица составлена, но записи в этих строках исходного файла, похоже, неверны. Проверьте их; "
             "исправив файл, ") +
         ConvertAgain(ShownIn::kWindow) + QStringLiteral(".\n\n") +
         WarningLines(warnings);
}

}  // namespace kelvaro
