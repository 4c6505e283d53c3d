#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaro {

// A new file written in place of `path` only once it is whole, so that a
// failure at any point leaves an earlier file of that name as it was. The
// bytes go to a temporary file in the same folder, which Commit renames over
// `path`; a temporary file that is not committed is removed, also when a
// signal ends the program (signal_clean_up).
//
// Everything after the temporary file's creation is done to the open file,
// never to a name someone else could swap: it is created owner-only and
// exclusively, takes its final owner and rights through its descriptor, and
// is flushed to the disk before the rename and the folder after it, so that
// a power cut leaves the earlier file or the whole new one. Where the system
// allows (Linux), the file has no name at all until it is whole.
//
// A writer holds a lock on its temporary file for as long as it lives (on
// Windows an open handle that refuses deletion). Creating a ReplacingFile
// first removes the temporary files in its folder that a run ended by a crash
// or SIGKILL left there: those of the current user that no live writer
// holds, never another's.
//
// A `path` that is a symbolic link is replaced as a link: the new file takes
// the link's place and whatever the link pointed at stays untouched, as with
// `sed -i` and most editors.
class ReplacingFile {
 public:
  // Creates the temporary file. Raises FileCreateError naming `path` when it
  // is empty, names a folder or a read-only file, or its folder cannot be
  // written; on Windows FileInUseError naming `path` when another program
  // holds the file open so that it cannot be replaced.
  explicit ReplacingFile(std::string path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Raises IoError when writing fails: kDiskFull for a full disk or a
  // file-size limit, else the system's failure.
  void Write(std::string_view bytes);

  // Replaces `path` with what was written. An earlier regular file's rights
  // carry over, except set-user-ID and set-group-ID, and so do its owner and
  // group where the system allows; a new file gets the rights the process
  // gives new files. Raises IoError as Write when the flush fails,
  // FileInUseError naming `path` when another program opened the file
  // meanwhile and holds it (Windows), or FileCreateError naming `path` when
  // the rename fails otherwise or what took the temporary file's name
  // meanwhile is not the file written. After a failure the earlier file is
  // as it was and the temporary file goes with the object.
  void Commit();

 private:
  void CreateTemporary();
  void Discard() noexcept;

  // The path of `name` in the result's folder.
  std::string InFolder(const std::string& name) const;

  std::string path_;
  std::string folder_path_;    // the result's folder; empty for the current one
  std::string name_;           // the result's name in it
  std::string temporary_;      // the temporary file's name in it; empty while it has none
  std::intptr_t file_ = -1;    // the temporary file's descriptor, or on Windows its HANDLE
  std::intptr_t folder_ = -1;  // the result's folder, held open (POSIX)
  bool open_ = false;
};

// Writes a pane's bytes unchanged over `path` through a ReplacingFile, so
// that a failed save never leaves a half-written file in place of an earlier
// one. Raises FileCreateError or FileInUseError naming the path, or IoError
// for a full disk.
void SavePaneText(std::string_view bytes, const std::string& path);

}  // namespace kelvaro
