#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "convert/line_breaks.h"
#include "convert/long_line.h"
#include "convert/record.h"

namespace kelvaro {

// The lines of a source read as a stream, broken as the read step breaks them
// (FindLineEnd: CR LF, a lone CR or a lone LF; a Ctrl-Z ends the source).
// Memory stays the same whatever the source: a line longer than the buffer
// comes as its LongLineReduction. Every line is followed by kLinePadding
// bytes that may be read (they belong to the next lines or to nothing). A
// UTF-8 byte order mark before the first line is no part of it.
class SourceLines {
 public:
  // Reads up to `size` bytes into `buffer` and returns how many; 0 at the end
  // of the source. Raises its own error on failure.
  using Reader = std::function<std::size_t(char* buffer, std::size_t size)>;
  // Sees every byte of the source as it is read, in order.
  using Observer = std::function<void(std::string_view bytes)>;

  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;
  // What WriteCopiedTableLine may read after a line (kFieldMoveReach).
  static constexpr std::size_t kLinePadding = kFieldMoveReach;

  explicit SourceLines(Reader read, std::size_t buffer_size = kDefaultBufferSize);

  void set_observer(Observer observer) { observer_ = std::move(observer); }

  // The next line, without its line end; false at the end of the source. The
  // view stays valid until the next call.
  bool Next(std::string_view& line);
  // The 1-based number of the line Next gave last.
  std::size_t number() const { return number_; }
  // Whether the line Next gave last held a NUL byte, which no text holds
  // (also where a long line's reduction no longer shows it).
  bool holds_nul() const { return holds_nul_; }

  // The source's first bytes as read, a byte order mark included: up to
  // kStartBytes of them, where the signature of another kind of file stands.
  static constexpr std::size_t kStartBytes = 6;
  std::string_view start() const { return start_; }

  // Once Next gave its last line: the 1-based line of the Ctrl-Z that ended
  // the source early, when anything but line breaks and blanks (bytes of code
  // 32 or less) follows it, so that records were left unread; else 0. Reads
  // the rest of the source to tell.
  std::size_t LineCutOffByCtrlZ();

 private:
  // Keeps the unread bytes and reads more after them; false at the end.
  bool Refill();
  // Before the first line: steps past a byte order mark at the source's start.
  void SkipByteOrderMark();
  // Takes the rest of a line that filled the whole buffer through a reduction.
  std::string_view NextLongLine();
  // Steps past the end of a line that `found` settled: its break, or the
  // source's end or a Ctrl-Z, which end the lines.
  void PassEnd(const LineEnd& found);

  Reader read_;
  Observer observer_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool source_ended_ = false;  // the reader gave its last byte
  bool lines_ended_ = false;   // the last line was given (or a Ctrl-Z met)
  std::size_t number_ = 0;
  bool holds_nul_ = false;
  std::string start_;
  std::size_t ctrl_z_line_ = 0;  // the line a Ctrl-Z ended the source on; 0 when none did
  LongLineReduction long_line_;
  std::string long_line_text_;  // the reduction, with its padding
};

// LineCutOffByCtrlZ for a whole text held in memory, such as a pane's.
std::size_t LineCutOffByCtrlZ(std::string_view text);

}  // namespace kelvaro
