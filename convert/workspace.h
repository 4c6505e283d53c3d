#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/conversion_warning.h"
#include "convert/text_encoding.h"

namespace kelvaro {

// The work files' names: the table file, the prefixed and reversed copies of
// the normalize passes, and the CSV table.
inline constexpr std::string_view kTableFile = "00.asc";
inline constexpr std::string_view kPrefixedFile = "00.asc.bak";
inline constexpr std::string_view kReversedFile = "00v.asc";
inline constexpr std::string_view kCsvTableFile = "KelvaroTable.csv";

// 1-based source line numbers, one for each record of a table.
using LineNumbers = std::vector<std::uint32_t>;

// Where the window's steps keep their work files: a folder, and what the last
// normalize step learned of its source for the CSV step: the source line of
// every record, so that an error can name it, and how the source's text is
// encoded, which decides the name field's width. The folder is the caller's;
// the window's own, private one comes from CreatePrivateWorkspace
// (platform/private_workspace.h).
class Workspace {
 public:
  explicit Workspace(std::filesystem::path folder) : folder_(std::move(folder)) {}
  virtual ~Workspace() = default;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::string PathOf(std::string_view work_file) const;

  // 1-based source line numbers, one for each record of the normalized table.
  LineNumbers& record_lines() { return record_lines_; }
  const LineNumbers& record_lines() const { return record_lines_; }
  // What the last normalize step passed over and told, in the order of the lines.
  ConversionWarnings& warnings() { return warnings_; }
  const ConversionWarnings& warnings() const { return warnings_; }
  TextEncoding source_encoding() const { return source_encoding_; }
  void set_source_encoding(TextEncoding encoding) { source_encoding_ = encoding; }

 private:
  std::filesystem::path folder_;
  LineNumbers record_lines_;
  ConversionWarnings warnings_;
  TextEncoding source_encoding_ = TextEncoding::kSingleByte;
};

}  // namespace kelvaro
