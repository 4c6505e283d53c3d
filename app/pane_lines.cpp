#include "app/pane_lines.h"

#include <algorithm>

#include "convert/line_breaks.h"

namespace kelvaro {

namespace {

// UTF-16 code units of well-formed UTF-8: one for each sequence, two for a
// four-byte one.
std::size_t Utf16Units(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Lines in `bytes` judged from their first part: room for the index up front
// spares regrowing it, and room left unused is never touched, so costs no
// memory.
std::size_t EstimatedLines(std::string_view bytes) {
  constexpr std::size_t kSample = 64 * 1024;
  const std::string_view sample = bytes.substr(0, kSample);
  const auto breaks = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n'));
  if (sample.size() == bytes.size()) return breaks + 1;
  return (breaks + 1) * (bytes.size() / sample.size() + 1) * 5 / 4;
}

}  // namespace

PaneLines::PaneLines(std::string_view bytes) : bytes_(bytes), encoding_(EncodingOf(bytes)) {
  std::size_t from = 0;
  if (encoding_ == TextEncoding::kUtf8 && bytes.starts_with(kUtf8ByteOrderMark)) from = kUtf8ByteOrderMark.size();
  starts_.front() = from;
  index(from);
}

void PaneLines::measure(std::size_t start, std::size_t end) {
  // A line shows no more characters than it has bytes, so most lines need
  // no counting.
  const std::size_t length = end - start;
  if (length <= longest_) return;
  longest_ = encoding_ == TextEncoding::kUtf8 ? std::max(longest_, Utf16Units(bytes_.substr(start, length))) : length;
}

void PaneLines::index(std::size_t from) {
  starts_.reserve(EstimatedLines(bytes_));
  const char* const data = bytes_.data();
  const char* const end = data + bytes_.size();
  for (const char* start = data + from;;) {
    const LineEnd found = FindLineEnd<CtrlZ::kIsText>(start, end);
    measure(static_cast<std::size_t>(start - data), static_cast<std::size_t>(found.stop - data));
    if (found.break_size() == 0) break;
    start = found.next;
    starts_.push_back(static_cast<std::size_t>(start - data));
  }
}

std::string_view PaneLines::bytes(std::size_t line) const {
  const std::size_t start = starts_[line];
  if (line + 1 == starts_.size()) return bytes_.substr(start);
  // The next line starts after this one's break, of two bytes when the two
  // before it are one (the line's own bytes hold no CR or LF).
  const std::size_t next = starts_[line + 1];
  const bool two = next - start >= 2 && LineBreakSize(bytes_.data() + next - 2, bytes_.data() + next) == 2;
  return bytes_.substr(start, next - start - (two ? 2 : 1));
}

QString PaneLines::text(std::size_t line) const { return DecodePaneBytes(bytes(line), encoding_); }

QString PaneLines::text(std::size_t first, std::size_t end) const {
  if (first >= end) return QString();
  const std::size_t from = starts_[first];
  const std::size_t to = end < starts_.size() ? starts_[end] : bytes_.size();
  return PaneDisplayText(bytes_.substr(from, to - from), encoding_);
}

}  // namespace kelvaro
