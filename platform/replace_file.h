#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kelvaro {

// A new file written in place of `path` only once it is whole, so that a
// failure at any point leaves an earlier file of that name as it was. The
// bytes go to a temporary file in the same folder, which Commit renames over
// `path`; a temporary file that is not committed is removed, also when a
// signal ends the program (signal_clean_up).
//
// A `path` that is a symbolic link is replaced as a link: the new file takes
// the link's place and whatever the link pointed at stays untouched, as with
// `sed -i` and most editors.
class ReplacingFile {
 public:
  // Creates the temporary file. Raises FileCreateError naming `path` when it
  // is empty, names a folder or a read-only file, or its folder cannot be
  // written.
  explicit ReplacingFile(std::string path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Raises IoError when writing fails: 101 "Disk Full" for a full disk or a
  // file-size limit, else the system's failure.
  void Write(std::string_view bytes);

  // Replaces `path` with what was written. An earlier regular file's rights
  // carry over, except set-user-ID and set-group-ID, and so do its owner and
  // group where the system allows. Raises IoError as Write, or
  // FileCreateError naming `path` when the rename fails.
  void Commit();

 private:
  void Discard() noexcept;

  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
};

// Writes a pane's bytes unchanged over `path` through a ReplacingFile, so
// that a failed save never leaves a half-written file in place of an earlier
// one. Raises FileCreateError naming the path, or IoError for a full disk.
void SavePaneText(std::string_view bytes, const std::string& path);

}  // namespace kelvaro
