/*
 * Feeds the table text of one conversion into a workbook and passes the finished bytes to a
 * replaced file or to the caller's function. WriteWorkbook drives both steps through the callbacks
 * given here, which share the optional result: it is filled only when no to_out was given, and so
 * decides where the bytes go.
 */
#include "conversion/convert_workbook.h"

#include <optional>

#include "conversion/result_names.h"
#include "convert/record_layout.h"
#include "convert/stream_conversion.h"
#include "platform/replace_file.h"
#include "workbook/workbook_file.h"

namespace kelvaro {

void ConvertToWorkbook(SourceRecords& records, const std::function<TextEncoding()>& encoding,
                       const std::function<void()>& finish_reading, const std::string& source,
                       const std::string& result_path, const std::function<void(std::string_view)>& to_out) {
  // The conversion and the workbook both ask; judging a regular file reads it again from its start.
  std::optional<TextEncoding> judged;
  const auto judged_once = [&] {
    if (!judged) judged = encoding();
    return *judged;
  };
  const std::string sheet = SheetNameOfSource(source);

  std::optional<ReplacingFile> result;
  const auto make_result = [&] {
    if (!to_out && !result) result.emplace(result_path);
  };
  WriteWorkbook(
      sheet, judged_once,
      [&](TableWorkbook& book) {
        ConvertStream(records, judged_once, TableFormat{}, [&](std::string_view table) {
          make_result();
          book.Add(table);
        });
        finish_reading();
        // A source that gave no table text has made no result yet; without this call the bytes
        // would go to an empty to_out.
        make_result();
      },
      [&](std::string_view bytes) {
        if (result) {
          result->Write(bytes);
        } else {
          to_out(bytes);
        }
      });
  // Reached only when nothing above threw, so a failed conversion is never committed.
  if (result) result->Commit();
}

}  // namespace kelvaro
