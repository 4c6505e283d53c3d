/*
 * Builds a workbook in a scratch file, has it checked, and only then streams its bytes to a
 * callback. WriteWorkbook fills and closes the book in an inner scope, then passes its path and
 * row count to CopyWholeWorkbook for the check and the copy. SaveTableAsWorkbook runs this with
 * one table and a ReplacingFile as the receiver, committing last.
 */
#include "workbook/workbook_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "convert/file_path.h"
#include "convert/io_error.h"
#include "convert/unique_file.h"
#include "platform/private_workspace.h"
#include "platform/replace_file.h"
#include "platform/signal_clean_up.h"
#include "workbook/workbook_check.h"

namespace kelvaro {

namespace {

// The workbook's name in its scratch folder.
constexpr std::string_view kWorkbookFile = "KelvaroTable.xlsx";

// Keeps `path` on the list signal_clean_up removes while it lives.
class WatchedFile {
 public:
  explicit WatchedFile(std::string path) : path_(std::move(path)) { signal_clean_up::Watch(path_); }
  ~WatchedFile() { signal_clean_up::Forget(path_); }
  // A copy's destructor would call Forget on the path while the original still needs it watched.
  WatchedFile(const WatchedFile&) = delete;
  WatchedFile& operator=(const WatchedFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

[[noreturn]] void RaiseReadFailure(int error_number) {
  throw IoError::FromErrno(error_number, kReadPastEnd);
}

// Hands the finished workbook at `path` to `write` once it is proven whole
// (CheckWorkbookWhole), read through one opening.
void CopyWholeWorkbook(const std::string& path, std::size_t rows, const std::function<void(std::string_view)>& write) {
  errno = 0;
  const UniqueFile file(std::fopen(path.c_str(), "rb"));
  if (!file) RaiseReadFailure(errno);
  CheckWorkbookWhole(file.get(), rows);
  // The check reads through this same stream and moves its position, so the copy must start again
  // from byte 0.
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) RaiseReadFailure(errno);
  std::unique_ptr<char[]> chunk(new char[64 * 1024]);
  // A 150,000-byte file arrives as pieces of 65,536, 65,536 and 18,928 bytes. The next read reuses
  // the buffer, so `write` must not keep the view.
  for (std::size_t got; (got = std::fread(chunk.get(), 1, 64 * 1024, file.get())) > 0;) {
    write(std::string_view(chunk.get(), got));
  }
  // fread returns 0 at the end and on an error alike; ferror tells them apart.
  if (std::ferror(file.get())) RaiseReadFailure(errno);
}

}  // namespace

void WriteWorkbook(const std::string& sheet_name, const std::function<TextEncoding()>& encoding,
                   const std::function<void(TableWorkbook&)>& fill,
                   const std::function<void(std::string_view)>& write, std::size_t max_rows) {
  // Declared first, so that the folder goes last, with everything in it.
  const std::unique_ptr<Workspace> scratch = CreatePrivateWorkspace();
  const WatchedFile book_file(scratch->PathOf(kWorkbookFile));
  std::size_t rows = 0;
  {
    TableWorkbook book(book_file.path(), Utf8Of(scratch->reached_through()), sheet_name, encoding, max_rows);
    fill(book);
    book.Close();
    // Saved outside the scope because the copy needs the count after the book is destroyed.
    rows = book.rows();
  }
  CopyWholeWorkbook(book_file.path(), rows, write);
}

void SaveTableAsWorkbook(std::string_view table, TextEncoding encoding, const std::string& sheet_name,
                         const std::string& path) {
  ReplacingFile result(path);
  WriteWorkbook(
      sheet_name, [encoding] { return encoding; }, [table](TableWorkbook& book) { book.Add(table); },
      [&result](std::string_view bytes) { result.Write(bytes); });
  // Reached only when no step above threw, including a read failure midway through the copy.
  result.Commit();
}

}  // namespace kelvaro
