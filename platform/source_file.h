#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "convert/pane_text.h"

namespace kelvaro {

// A source opened once and read through that one opening: its lines, the
// judgement of its encoding and the check that it did not change while it
// was read all go to the same open file, never to its path again, so that a
// path swapped during a run cannot hand any of them another file's bytes.
// On Windows the file is opened with sharing that refuses writers.
class SourceFile {
 public:
  enum class Kinds {
    kRegularOnly,  // anything else is refused: the window never waits on a pipe
    kAny,          // pipes and devices are read like files, as a stream
  };

  // Opens `path` for reading. Raises FileOpenError naming the path when it
  // cannot be opened or names a folder; with kRegularOnly also, marked as no
  // file, when it names anything but a regular file, which is then opened
  // without waiting for a pipe's writer. On Windows raises FileInUseError
  // naming the path when another program holds it open for writing or
  // without sharing it with readers.
  SourceFile(const std::string& path, Kinds kinds);
  // Standard input, read as a stream whatever it is.
  static SourceFile StandardInput();

  ~SourceFile();
  SourceFile(SourceFile&& other) noexcept;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  SourceFile& operator=(SourceFile&&) = delete;

  // A regular file, with a size and a start to go back to (standard input
  // too, when a regular file is redirected to it); a pipe or a device is a
  // stream.
  bool regular() const { return regular_; }
  // The size of a regular file when it was opened; 0 for a stream.
  std::uint64_t size() const { return opened_.size; }

  // Up to `size` bytes into `buffer`, from where the last read stopped; 0 at
  // the end. Raises FileOpenError naming the path when reading fails.
  std::size_t Read(char* buffer, std::size_t size);

  // Reads a regular file once more from its start, through the same opening
  // and without moving where Read goes on, handing `take` one piece after the
  // other until it returns false or the file ends.
  void ReadFromStart(const std::function<bool(std::string_view piece)>& take);

  // Raises SourceChangedError naming the path when a regular file's size or
  // its time of last change differs now from when it was opened: it grew,
  // shrank or was written anew at the same size.
  void CheckUnchanged() const;

 private:
  // What tells a file's versions apart: its size, when its data were last
  // written and, where the system keeps it, when its status last changed
  // (which a program that puts the data's time back cannot put back); the
  // times in the system's own units.
  struct Stamp {
    std::uint64_t size = 0;
    std::int64_t written = 0;
    std::int64_t status_changed = 0;
    bool operator==(const Stamp&) const = default;
  };

  SourceFile(std::string path, std::intptr_t handle, bool owned);
  Stamp CurrentStamp() const;
  // Takes the opened file's kind and stamp; false when it cannot be asked.
  bool TakeKind();

  std::string path_;
  std::intptr_t handle_;  // a file descriptor, or on Windows a HANDLE
  bool owned_;            // closed with this object (standard input is not)
  bool regular_ = false;
  Stamp opened_;
  std::uint64_t start_ = 0;  // where the file's reading began (standard input may be anywhere)
};

// The read step's load of a source: the whole regular file at `path` through
// one SourceFile, every line break made CR LF (as LoadPaneText). Raises
// FileOpenError as SourceFile does, and SourceChangedError when the file's
// size changed while it was read, since the text would then be some other
// version of it, or part of one.
PaneText LoadSourceText(const std::string& path);

}  // namespace kelvaro
