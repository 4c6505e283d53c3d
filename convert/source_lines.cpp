#include "convert/source_lines.h"

#include <algorithm>
#include <cstring>

#include "convert/number_text.h"
#include "convert/text_encoding.h"

namespace kelvaro {

// The buffer holds one byte more than `buffer_size`, so that a line that fits
// `buffer_size` with its CR has the byte after the CR there too, which tells
// whether an LF belongs to the CR.
SourceLines::SourceLines(Reader read, std::size_t buffer_size)
    : read_(std::move(read)),
      buffer_(std::make_unique<char[]>(buffer_size + 1 + kLinePadding)),
      capacity_(buffer_size + 1) {}

bool SourceLines::Refill() {
  if (source_ended_) return false;
  std::memmove(buffer_.get(), buffer_.get() + pos_, len_ - pos_);
  len_ -= pos_;
  pos_ = 0;
  const std::size_t got = read_(buffer_.get() + len_, capacity_ - len_);
  if (got == 0) {
    source_ended_ = true;
    return false;
  }
  if (observer_) observer_(std::string_view(buffer_.get() + len_, got));
  if (start_.size() < kStartBytes) start_.append(buffer_.get() + len_, std::min(got, kStartBytes - start_.size()));
  len_ += got;
  return true;
}

void SourceLines::SkipByteOrderMark() {
  // (A buffer too small to hold the mark, which only tests make, takes it as text.)
  while (len_ < kUtf8ByteOrderMark.size() && len_ < capacity_ && Refill()) {
  }
  if (std::string_view(buffer_.get(), len_).starts_with(kUtf8ByteOrderMark)) pos_ = kUtf8ByteOrderMark.size();
}

void SourceLines::PassEnd(const LineEnd& found) {
  pos_ = static_cast<std::size_t>(found.next - buffer_.get());
  if (found.break_size() > 0) return;
  lines_ended_ = true;
  if (!found.open) {  // a Ctrl-Z, on the line after the ones counted so far
    ++pos_;
    ctrl_z_line_ = number_ + 1;
  }
}

bool SourceLines::Next(std::string_view& line) {
  if (lines_ended_) return false;
  if (number_ == 0 && pos_ == 0) SkipByteOrderMark();
  std::size_t scanned = 0;  // bytes after pos_ known to hold no line end
  for (;;) {
    const char* const start = buffer_.get() + pos_;
    const LineEnd found = FindLineEnd(start + scanned, buffer_.get() + len_);
    if (!found.open || source_ended_) {
      line = std::string_view(start, static_cast<std::size_t>(found.stop - start));
      holds_nul_ = std::memchr(line.data(), '\0', line.size()) != nullptr;
      PassEnd(found);
      // The source ended with a line break, or a Ctrl-Z where a line would begin.
      if (found.break_size() == 0 && line.empty()) return false;
      ++number_;
      return true;
    }
    scanned = static_cast<std::size_t>(found.stop - start);
    if (pos_ == 0 && len_ == capacity_) {
      line = NextLongLine();
      ++number_;
      return true;
    }
    Refill();
  }
}

std::string_view SourceLines::NextLongLine() {
  long_line_.Clear();
  holds_nul_ = false;
  for (;;) {
    const char* const start = buffer_.get() + pos_;
    const LineEnd found = FindLineEnd(start, buffer_.get() + len_);
    const std::string_view piece(start, static_cast<std::size_t>(found.stop - start));
    holds_nul_ = holds_nul_ || std::memchr(piece.data(), '\0', piece.size()) != nullptr;
    long_line_.Add(piece);
    if (!found.open || source_ended_) {
      PassEnd(found);
      break;
    }
    pos_ = static_cast<std::size_t>(found.stop - buffer_.get());  // a CR stays, to be looked at again
    Refill();
  }
  const std::string_view reduced = long_line_.Finish();
  long_line_text_.assign(reduced);
  long_line_text_.append(kLinePadding, ' ');
  return std::string_view(long_line_text_).substr(0, reduced.size());
}

std::size_t SourceLines::LineCutOffByCtrlZ() {
  if (ctrl_z_line_ == 0) return 0;
  for (;;) {
    if (!Trim(std::string_view(buffer_.get() + pos_, len_ - pos_)).empty()) return ctrl_z_line_;
    pos_ = len_;
    if (!Refill()) return 0;
  }
}

std::size_t LineCutOffByCtrlZ(std::string_view text) {
  if (TextBeforeEnd(text).size() == text.size()) return 0;
  SourceLines lines([text](char* buffer, std::size_t size) mutable {
    const std::size_t got = text.copy(buffer, size);
    text.remove_prefix(got);
    return got;
  });
  for (std::string_view line; lines.Next(line);) {
  }
  return lines.LineCutOffByCtrlZ();
}

}  // namespace kelvaro
