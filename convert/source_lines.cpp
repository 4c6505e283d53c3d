#include "convert/source_lines.h"

#include <cstring>

#include "convert/byte_scan.h"
#include "convert/number_text.h"

namespace kelvaro {

SourceLines::SourceLines(Reader read, std::size_t buffer_size)
    : read_(std::move(read)), buffer_(std::make_unique<char[]>(buffer_size + kLinePadding)), capacity_(buffer_size) {}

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
  len_ += got;
  return true;
}

void SourceLines::PassStop(const char* stop) {
  pos_ = static_cast<std::size_t>(stop - buffer_.get()) + 1;
  if (*stop == kEndOfText) {
    lines_ended_ = true;
    return;
  }
  skip_lf_ = *stop == '\r';
}

bool SourceLines::Next(std::string_view& line) {
  if (lines_ended_) return false;
  std::size_t scanned = 0;  // bytes after pos_ known to hold no line stop
  for (;;) {
    if (skip_lf_ && pos_ < len_) {
      if (buffer_[pos_] == '\n') ++pos_;
      skip_lf_ = false;
    }
    const char* const start = buffer_.get() + pos_;
    const char* const end = buffer_.get() + len_;
    const char* const stop = skip_lf_ ? end : FindLineStop(start + scanned, end);
    if (stop != end) {
      line = std::string_view(start, static_cast<std::size_t>(stop - start));
      PassStop(stop);
      const bool ends_source = *stop == kEndOfText;
      // A Ctrl-Z where a line would begin ends the source without one.
      if (line.empty() && ends_source) {
        ctrl_z_line_ = number_ + 1;
        return false;
      }
      ++number_;
      if (ends_source) ctrl_z_line_ = number_;
      return true;
    }
    scanned = len_ - pos_;
    if (pos_ == 0 && len_ == capacity_) {
      line = NextLongLine();
      ++number_;
      return true;
    }
    if (!Refill()) {
      lines_ended_ = true;
      if (scanned == 0) return false;  // the source ended with a line stop
      line = std::string_view(buffer_.get() + pos_, scanned);
      ++number_;
      return true;
    }
  }
}

std::string_view SourceLines::NextLongLine() {
  long_line_.Clear();
  for (;;) {
    const char* const start = buffer_.get() + pos_;
    const char* const end = buffer_.get() + len_;
    const char* const stop = FindLineStop(start, end);
    long_line_.Add(std::string_view(start, static_cast<std::size_t>(stop - start)));
    if (stop != end) {
      // The caller counts this line after the call.
      if (*stop == kEndOfText) ctrl_z_line_ = number_ + 1;
      PassStop(stop);
      break;
    }
    pos_ = len_;
    if (!Refill()) {
      lines_ended_ = true;
      break;
    }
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
