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
  // `reached_through`, when given, is another path to the same folder, by
  // which its files are opened: the private workspace's path through the
  // descriptor it holds, which no rename of the folder can redirect.
  explicit Workspace(std::filesystem::path folder, std::filesystem::path reached_through = {})
      : folder_(std::move(folder)), reached_through_(std::move(reached_through)) {
    if (reached_through_.empty()) reached_through_ = folder_;
  }
  virtual ~Workspace() = default;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The folder as it is named, for messages and listings.
  const std::filesystem::path& folder() const { return folder_; }
  // The path by which the folder's files are opened (see the constructor).
  const std::filesystem::path& reached_through() const { return reached_through_; }
  // The path by which a work file is opened: in reached_through().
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
  std::filesystem::path reached_through_;
  LineNumbers record_lines_;
  ConversionWarnings warnings_;
  TextEncoding source_encoding_ = TextEncoding::kSingleByte;
};

}  // namespace kelvaro
