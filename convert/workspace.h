#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace kelvaro {

// The work files' names: the table file, the prefixed and reversed copies of
// the normalize passes, and the CSV table.
inline constexpr std::string_view kTableFile = "00.asc";
inline constexpr std::string_view kPrefixedFile = "00.asc.bak";
inline constexpr std::string_view kReversedFile = "00v.asc";
inline constexpr std::string_view kCsvTableFile = "KelvaroTable.csv";

// The folder where the window's steps keep their work files. The folder is
// the caller's; the window's own, private one comes from
// CreatePrivateWorkspace (platform/private_workspace.h).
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

 private:
  std::filesystem::path folder_;
  std::filesystem::path reached_through_;
};

}  // namespace kelvaro
