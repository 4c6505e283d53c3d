// The workbooks as a real spreadsheet reads them: LibreOffice Calc, headless,
// in a Russian locale (whose decimal mark is a comma), opens the workbooks of
// a UTF-8 and of a Windows-1251 export and saves them as flat OpenDocument
// (.fods), where every cell says what it is. Every name must be a text cell
// holding the name, names that look like numbers ("007", "1E5") included,
// and every number a number cell of the value the CSV table shows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/number_text.h"
#include "convert/table_cells.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using kelvaro::test::ReadFile;
using kelvaro::test::TempDir;
using kelvaro::test::WriteFile;

struct Cell {
  std::string type;   // office:value-type: "string", "float", or "" for an empty cell
  std::string value;  // office:value of a number
  std::string text;   // what the cell shows
};

int RunShell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Attribute(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t start = tag.find(key);
  if (start == std::string_view::npos) return std::string();
  const std::size_t from = start + key.size();
  return std::string(tag.substr(from, tag.find('"', from) - from));
}

// The text of a cell's paragraph, its XML entities read.
std::string TextOf(std::string_view body) {
  const std::size_t start = body.find("<text:p>");
  if (start == std::string_view::npos) return std::string();
  body = body.substr(start + 8, body.find("</text:p>") - start - 8);
  std::string text;
  bool in_tag = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '<') in_tag = true;
    if (!in_tag) text += body[i];
    if (body[i] == '>') in_tag = false;
  }
  std::string read;
  const std::pair<std::string_view, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : entities) {
      if (std::string_view(text).substr(i, entity.size()) == entity) {
        read += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) read += text[i++];
  }
  return read;
}

// The first `columns` cells of each row that holds anything, from the
// sheet's table in a flat OpenDocument spreadsheet.
std::vector<std::vector<Cell>> RowsOf(const std::string& fods, std::size_t columns) {
  std::vector<std::vector<Cell>> rows;
  for (std::size_t at = fods.find("<table:table-row"); at != std::string::npos;
       at = fods.find("<table:table-row", at + 1)) {
    const std::size_t end = fods.find("</table:table-row>", at);
    const std::string_view row(fods.data() + at, end - at);
    std::vector<Cell> cells;
    for (std::size_t c = row.find("<table:table-cell"); c != std::string_view::npos && cells.size() < columns;
         c = row.find("<table:table-cell", c + 1)) {
      const std::size_t tag_end = row.find('>', c);
      const std::string_view tag = row.substr(c, tag_end + 1 - c);
      Cell cell{Attribute(tag, "office:value-type"), Attribute(tag, "office:value"), ""};
      if (tag[tag.size() - 2] != '/') {
        const std::size_t close = row.find("</table:table-cell>", tag_end);
        cell.text = TextOf(row.substr(tag_end + 1, close - tag_end - 1));
      }
      const std::string repeated = Attribute(tag, "table:number-columns-repeated");
      const std::size_t times = repeated.empty() ? 1 : std::stoul(repeated);
      for (std::size_t k = 0; k < times && cells.size() < columns; ++k) cells.push_back(cell);
    }
    const bool empty = std::all_of(cells.begin(), cells.end(), [](const Cell& cell) { return cell.type.empty(); });
    if (!empty) rows.push_back(cells);
  }
  return rows;
}

struct Export {
  const char* file;
  std::string bytes;
  std::vector<std::string> names;  // as the cells must hold them, in UTF-8
};

TEST(LibreOfficeTest, OpensNamesAsTextAndNumbersAsNumbersInARussianLocale) {
  if (RunShell("command -v soffice > /dev/null") != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps.sh --tests installs "
                    "libreoffice-calc-nogui";
  }
  const std::string records = " 15 40 14 464.438 1.55 89 11 21\r\n";
  const std::vector<Export> exports = {
      {"utf8.asc",
       "Точка1" + records + "007 200 0 5 12 0 89 59 59\r\n" + "1E5" + records + "A;\"B" + records + "Ёлка-2" +
           " 1 2 3 0.2345 -0.4 6 7 8\r\n",
       {"Точка1", "007", "1E5", "A;\"B", "Ёлка-2"}},
      {"cp1251.asc",
       "\xD2\xEE\xF7\xEA\xE0\x31" + records + "007 200 0 5 12 0 89 59 59\r\n" + "1E5" + records + "A;\"B" + records +
           "\xA8\xEB\xEA\xE0-2 1 2 3 0.2345 -0.4 6 7 8\r\n",
       {"Точка1", "007", "1E5", "A;\"B", "Ёлка-2"}},
  };
  TempDir dir;
  std::string books;
  for (const Export& source : exports) {
    WriteFile(dir / source.file, source.bytes);
    const std::string file = "'" + (dir / source.file) + "'";
    ASSERT_EQ(RunShell("'" KELVARO_CONVERT "' --xlsx " + file + " && '" KELVARO_CONVERT "' " + file), 0);
    books += " '" + (dir / source.file) + ".xlsx'";
  }
  // A profile of its own, so that runs side by side do not share one.
  const std::string convert = "cd '" + dir.path().string() + "' && LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 HOME='" +
                              dir.path().string() + "' timeout 600 soffice -env:UserInstallation=file://" +
                              (dir / "profile") + " --headless --convert-to fods --outdir '" + (dir / "fods") + "'" +
                              books + " > soffice.log 2>&1";
  ASSERT_EQ(RunShell(convert), 0) << ReadFile(dir / "soffice.log");

  for (const Export& source : exports) {
    SCOPED_TRACE(source.file);
    const std::string fods = dir / ("fods/" + std::string(source.file) + ".fods");
    ASSERT_TRUE(fs::exists(fods)) << ReadFile(dir / "soffice.log");
    const std::vector<std::vector<Cell>> rows = RowsOf(ReadFile(fods), 1 + kelvaro::kNumberCount);
    const std::string csv = ReadFile(dir / (std::string(source.file) + ".csv"));
    ASSERT_EQ(rows.size(), source.names.size());
    std::size_t line_start = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::size_t line_end = csv.find("\r\n", line_start);
      kelvaro::TableCells table;
      ASSERT_TRUE(kelvaro::SplitTableLine(std::string_view(csv).substr(line_start, line_end - line_start), table));
      line_start = line_end + 2;
      ASSERT_EQ(rows[r].size(), 1 + kelvaro::kNumberCount);
      EXPECT_EQ(rows[r][0].type, "string") << "row " << r + 1;
      EXPECT_EQ(rows[r][0].text, source.names[r]) << "row " << r + 1;
      for (std::size_t i = 0; i < kelvaro::kNumberCount; ++i) {
        const Cell& cell = rows[r][1 + i];
        EXPECT_EQ(cell.type, "float") << "row " << r + 1 << ", number " << i + 1 << ": " << cell.text;
        double value = 0;
        EXPECT_TRUE(kelvaro::ParseNumber(cell.value, value)) << cell.value;
        EXPECT_EQ(value, table.numbers[i]) << "row " << r + 1 << ", number " << i + 1;
        // Shown with the table's decimals, in the locale's decimal mark.
        std::string shown(table.number_texts[i]);
        std::replace(shown.begin(), shown.end(), '.', ',');
        EXPECT_EQ(cell.text, shown) << "row " << r + 1 << ", number " << i + 1;
      }
    }
  }
}

}  // namespace
