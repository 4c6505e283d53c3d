#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kelvaro::test {

// Sources whose records cannot be right, or are probably wrong, and what the
// command line and the window make of each: refused with its line, told
// while the table is made, or refused as a whole.
struct SuspiciousSource {
  const char* name;
  std::string bytes;
  int status;                // kelvaro-convert's exit status
  std::string cli_messages;  // its standard error, with "st1.asc" as the source
  bool saved;                // the window's table may be saved (Сохранить enabled)
  std::string window_text;   // a piece of the window's one message after the conversion
};

inline void PrintTo(const SuspiciousSource& source, std::ostream* out) { *out << source.name; }

inline std::vector<SuspiciousSource> SuspiciousSources() {
  const std::string good = "ST1 15 40 14 464.438 1.55 89 11 21\r\n";
  return {
      {"TwoRecordsOnOneLine",
       good + "1001 213 8 58 111.913 1.300 90 13 9 1002 142 59 42 216.593 1.5 85 46 44\r\n", 1,
       "st1.asc:2: Invalid input (code 106)\n", false, "Здесь пропущен перенос строки"},
      {"NineNumbers", good + "K1 54 44 24 77.589 2 99 4 25 0\r\n", 0,
       "st1.asc:2: warning: the name \"K1 54\" ends in a number: the record may have one number too many, read as "
       "part of the name\n"
       "st1.asc:2: warning: N3 \"77.589\" is 60 or more, which minutes or seconds never are\n",
       true, "Строка 2: имя точки «K1 54» кончается числом"},
      {"MinutesOfSixty", good + "BS2 248 60 39 275.430 2 81 59 4\r\n", 0,
       "st1.asc:2: warning: N2 \"60\" is 60 or more, which minutes or seconds never are\n", true,
       "Строка 2: минуты горизонтального угла (N2) — «60», а минут и секунд бывает меньше 60."},
      {"DegreesOf360", "BS2 360 17 39 275.430 2 81 59 4\r\n", 0,
       "st1.asc:1: warning: N1 \"360\" is 360 or more, which the degrees of an angle never are\n", true,
       "Строка 1: градусы горизонтального угла (N1) — «360», а градусов угла бывает меньше 360."},
      {"SecondsRoundingToSixty", "ST1 15 40 59.6 464.438 1.55 89 11 21\r\n", 0,
       "st1.asc:1: warning: N3 \"59.6\" is rounded to 60 in the table, which minutes or seconds never are\n", true,
       "Строка 1: секунды горизонтального угла (N3) — «59.6», в таблице округляется до 60"},
      {"VerticalMinutesRoundingToSixty", "ST1 15 40 14 464.438 1.55 89 59.5 2\r\n", 0,
       "st1.asc:1: warning: N7 \"59.5\" is rounded to 60 in the table, which minutes or seconds never are\n", true,
       "минуты вертикального угла (N7) — «59.5»"},
      {"NamesCutAlike", "REPER-1001A 1 2 3 4 5 6 7 8\r\nREPER-1001B 1 2 3 4 5 6 7 8\r\nREPER-1001A 1 2 3 4 5 6 7 8\r\n", 0,
       "st1.asc:2: warning: the names \"REPER-1001B\" and \"REPER-1001A\" (line 1) are both cut to \"REPER-10\" in the "
       "table\n",
       true, "Строка 2: имя точки «REPER-1001B» в таблице обрезается до восьми знаков, «REPER-10», как и другое имя, "
             "«REPER-1001A» в строке 1"},
      {"EmptySource", "", 1, "st1.asc: no records\n", false, "В файле нет ни одной записи"},
      {"BlankLinesOnly", "\r\n   \r\n", 1, "st1.asc: no records\n", false, "В файле нет ни одной записи"},
      {"NulBytes", good + std::string("ST2 1 2 3 4 5 6 7 8\0\0\r\n", 23), 1,
       "st1.asc: not a text export (a NUL byte on line 2)\n", false, "это не текстовый файл экспорта"},
      {"ZipArchive", std::string("PK\x03\x04\x14\0\x06\0", 8), 1,
       "st1.asc: not a text export (a zip archive or an Office document)\n", false, "это не текстовый файл экспорта"},
  };
}

}  // namespace kelvaro::test
