#pragma once

#include <QString>
#include <string>

#include "convert/io_error.h"

namespace kelvaro {

// What a failed step was writing, so that a write error names the files the
// user has to see to: the window's own work files or the result file.
enum class StepWrites { kWorkFiles, kResult };

// The Russian sentence an error report adds to the error's own text: what is
// wrong and what the user can do about it.

// What to do once the source is mended, so that it is converted again: in
// the window's steps (kWorkFiles) the buttons to press; else (a file
// manager's conversion, which saves the result as it goes) to convert again.
QString ConvertAgain(StepWrites writes);

// For a refused record (IoError 106 with its line), raised by a step that
// writes `writes`. `token` is the error's token as the source shows it.
//   kDecimalComma, "12,5" -> "В числе «12,5» дробная часть отделена запятой, …"
QString RecordAdvice(const IoError& error, const QString& token, StepWrites writes = StepWrites::kWorkFiles);

// For an IoError of a file (one without a record), raised by a step that
// writes `writes`: a full disk, a protected one, a file it may not touch.
QString FileAdvice(const IoError& error, StepWrites writes);

// For a file that could not be read: the source at `source_path` (missing,
// not a file, or unreadable, as the file system tells now), or a work file.
QString OpenAdvice(const FileOpenError& error, const std::string& source_path);

// For a file another program holds open: the source at `source_path`, which
// cannot be read, or the result, which cannot be replaced.
QString InUseAdvice(const FileInUseError& error, const std::string& source_path);

// For a result file that could not be created: its folder missing or closed
// to writing, a read-only file or a folder in its place, as the file system
// tells now.
QString CreateAdvice(const FileCreateError& error);

}  // namespace kelvaro
