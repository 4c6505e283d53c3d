#pragma once

#include <QString>
#include <string>

#include "convert/io_error.h"
#include "convert/source_refusal.h"

namespace kelvaro {

// What a failed step was writing, so that a write error names the files the
// user has to see to: the window's own work files or the result file.
enum class StepWrites { kWorkFiles, kResult };

// Where a report is shown, and so what its advice may name: the window's
// buttons and fields, or, after a run from a file manager (which writes
// results only, never work files), nothing but the file to convert again.
enum class ShownIn { kWindow, kFileManagerRun };

// What the user does to try again: in the window `in_window` (the words of
// the step), after a file manager's run "преобразуйте файл снова".
QString Again(ShownIn shown, const QString& in_window);
// In the window the buttons that read the source again and convert it (the
// normalize step reads it again, the CSV step follows it); after a file
// manager's run, converting the file again.
QString ConvertAgain(ShownIn shown);

// The Russian sentence an error report adds to the error's own text: what is
// wrong and what the user can do about it.

// For a refused record (IoError kInvalidInput with its line). `token` is the error's
// token as the source shows it.
//   kDecimalComma, "12,5" -> "В числе «12,5» дробная часть отделена запятой, …"
QString RecordAdvice(const IoError& error, const QString& token, ShownIn shown);

// For an IoError of a file (one without a record), raised by a step that
// writes `writes`: a full disk, a protected one, a file it may not touch.
QString FileAdvice(const IoError& error, StepWrites writes, ShownIn shown);

// For a file that could not be read: the source at `source_path` (missing,
// not a file, or unreadable, as the file system tells now), or a work file.
QString OpenAdvice(const FileOpenError& error, const std::string& source_path, ShownIn shown);

// For a file another program holds open: the source at `source_path`, which
// cannot be read, or the result, which cannot be replaced.
QString InUseAdvice(const FileInUseError& error, const std::string& source_path, ShownIn shown);

// For a source refused as a whole: another kind of file than a text export,
// or one without a record. The earlier result is left as it was.
QString RefusalAdvice(const SourceRefusal& refusal);

// For a result file that could not be created: its folder missing or closed
// to writing, a read-only file or a folder in its place, as the file system
// tells now.
QString CreateAdvice(const FileCreateError& error, ShownIn shown);

}  // namespace kelvaro
