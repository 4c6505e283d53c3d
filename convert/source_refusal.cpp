#include "convert/source_refusal.h"

#include <cstring>

#include "convert/line_breaks.h"
#include "convert/source_lines.h"

namespace kelvaro {

namespace {

std::string NotTextWhat(NotTextSign sign, std::size_t line) {
  switch (sign) {
    case NotTextSign::kNulByte: return "not a text export (a NUL byte on line " + std::to_string(line) + ")";
    case NotTextSign::kZipArchive: return "not a text export (a zip archive or an Office document)";
    case NotTextSign::kOleDocument: return "not a text export (a Word or Excel document)";
    case NotTextSign::kPdfDocument: return "not a text export (a PDF document)";
    case NotTextSign::kImage: return "not a text export (an image)";
  }
  return "not a text export";
}

}  // namespace

NotTextError::NotTextError(NotTextSign sign, std::size_t line)
    : SourceRefusal(NotTextWhat(sign, line), line), sign_(sign) {}

static_assert(SourceLines::kStartBytes >= kMaxSignatureBytes);

std::optional<NotTextSign> SignatureAt(std::string_view start) {
  using namespace std::string_view_literals;
  // Each signature is cut before a line break or a Ctrl-Z in it (of PNG and
  // OLE), so that it lies within the first line, which the pane's line
  // breaks and the one pass's reading leave as it is.
  static constexpr struct {
    std::string_view bytes;
    NotTextSign sign;
  } kSignatures[] = {
      {"PK\x03\x04"sv, NotTextSign::kZipArchive},
      {"PK\x05\x06"sv, NotTextSign::kZipArchive},
      {"\xD0\xCF\x11\xE0\xA1\xB1"sv, NotTextSign::kOleDocument},
      {"%PDF-"sv, NotTextSign::kPdfDocument},
      {"\x89PNG"sv, NotTextSign::kImage},
      {"\xFF\xD8\xFF"sv, NotTextSign::kImage},
      {"GIF87a"sv, NotTextSign::kImage},
      {"GIF89a"sv, NotTextSign::kImage},
      {"II*\0"sv, NotTextSign::kImage},
      {"MM\0*"sv, NotTextSign::kImage},
  };
  for (const auto& [bytes, sign] : kSignatures) {
    if (start.starts_with(bytes)) return sign;
  }
  return std::nullopt;
}

std::optional<NotTextMark> FindNotTextMark(std::string_view text) {
  if (const std::optional<NotTextSign> sign = SignatureAt(text)) return NotTextMark{*sign, 1};
  // Nearly every text has no NUL at all; only then are its lines counted, as
  // the one pass counts them.
  const std::string_view before_end = TextBeforeEnd(text);
  if (std::memchr(before_end.data(), '\0', before_end.size()) == nullptr) return std::nullopt;
  SourceLines lines([text](char* buffer, std::size_t size) mutable {
    const std::size_t got = text.copy(buffer, size);
    text.remove_prefix(got);
    return got;
  });
  for (std::string_view line; lines.Next(line);) {
    if (lines.holds_nul()) return NotTextMark{NotTextSign::kNulByte, lines.number()};
  }
  return std::nullopt;
}

void RefuseIfNotText(std::string_view text) {
  if (const std::optional<NotTextMark> mark = FindNotTextMark(text)) throw NotTextError(mark->sign, mark->line);
}

}  // namespace kelvaro
