#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvaro {

// A source refused as a whole rather than for one of its records: it gives
// no table at all. `line` is the 1-based source line where that showed, 0 for
// the whole source.
class SourceRefusal : public std::runtime_error {
 public:
  std::size_t line() const noexcept { return line_; }

 protected:
  SourceRefusal(const std::string& what, std::size_t line) : std::runtime_error(what), line_(line) {}

 private:
  std::size_t line_;
};

// What shows that a source is no text export but another kind of file.
enum class NotTextSign {
  kNulByte,      // a NUL byte: no text holds one (UTF-16, a binary file, a damaged copy)
  kZipArchive,   // a zip archive: also a .docx, .xlsx or .odt document
  kOleDocument,  // an old Word or Excel document (.doc, .xls)
  kPdfDocument,
  kImage,        // PNG, JPEG, GIF or TIFF
};

// "not a text export (a zip archive)", "not a text export (a NUL byte on line 12)".
class NotTextError : public SourceRefusal {
 public:
  NotTextError(NotTextSign sign, std::size_t line);
  NotTextSign sign() const noexcept { return sign_; }

 private:
  NotTextSign sign_;
};

// "no records": a source that is empty, or holds blank lines only, or only
// GSI blocks that give no row, would give an empty table.
class NoRecordsError : public SourceRefusal {
 public:
  NoRecordsError() : SourceRefusal("no records", 0) {}
};

// The signature of another kind of file at the start of a source's bytes
// (before any byte order mark is taken off), which is then no export: a zip
// archive (also .docx, .xlsx, .odt), an OLE document (.doc, .xls), PDF, PNG,
// JPEG, GIF or TIFF. None for a text. A bitmap's "BM" is also how a
// benchmark's name begins, so bitmaps are left to their NUL bytes.
std::optional<NotTextSign> SignatureAt(std::string_view start);

// The longest signature SignatureAt looks at.
inline constexpr std::size_t kMaxSignatureBytes = 6;

// The sign and line where a whole source text, such as a pane's, first shows
// that it is no text, as SourceRecords meets it reading line by line: a
// signature on line 1, else the line of the first NUL byte before any Ctrl-Z
// that ends the text. None for a text.
struct NotTextMark {
  NotTextSign sign;
  std::size_t line;
};
std::optional<NotTextMark> FindNotTextMark(std::string_view text);

// Raises NotTextError for a whole source text that is no text
// (FindNotTextMark): the window's read step refuses it at once.
void RefuseIfNotText(std::string_view text);

}  // namespace kelvaro
