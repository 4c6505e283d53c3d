#include "app/pane_lines.h"

#include <algorithm>
#include <cstring>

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

PaneLines::PaneLines(std::string_view bytes) : bytes_(bytes), encoding_(DetectPaneEncoding(bytes)) {
  std::size_t from = 0;
  if (encoding_ == PaneEncoding::kUtf8 && bytes.starts_with(kUtf8ByteOrderMark)) from = kUtf8ByteOrderMark.size();
  starts_.front() = from;
  index(from);
}

void PaneLines::measure(std::size_t start, std::size_t end) {
  // A line shows no more characters than it has bytes, so most lines need
  // no counting.
  const std::size_t length = end - start;
  if (length <= longest_) return;
  longest_ = encoding_ == PaneEncoding::kUtf8 ? std::max(longest_, Utf16Units(bytes_.substr(start, length))) : length;
}

void PaneLines::index(std::size_t from) {
  starts_.reserve(EstimatedLines(bytes_));
  const char* const data = bytes_.data();
  const std::size_t size = bytes_.size();
  std::size_t start = from;
  for (;;) {
    const void* found = std::memchr(data + start, '\n', size - start);
    const std::size_t lf = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
    const std::size_t end = found != nullptr && lf > start && data[lf - 1] == '\r' ? lf - 1 : lf;
    // A lone CR ends a line too.
    while (const void* cr = std::memchr(data + start, '\r', end - start)) {
      const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
      measure(start, at);
      start = at + 1;
      starts_.push_back(start);
    }
    measure(start, end);
    if (found == nullptr) break;
    start = lf + 1;
    starts_.push_back(start);
  }
}

std::string_view PaneLines::bytes(std::size_t line) const {
  const std::size_t start = starts_[line];
  if (line + 1 == starts_.size()) return bytes_.substr(start);
  // The next line starts after this one's break: CR LF, or a lone CR or LF.
  std::size_t end = starts_[line + 1] - 1;
  if (end > start && bytes_[end] == '\n' && bytes_[end - 1] == '\r') --end;
  return bytes_.substr(start, end - start);
}

QString PaneLines::text(std::size_t line) const { return DecodePaneBytes(bytes(line), encoding_); }

QString PaneLines::text(std::size_t first, std::size_t end) const {
  if (first >= end) return QString();
  const std::size_t from = starts_[first];
  const std::size_t to = end < starts_.size() ? starts_[end] : bytes_.size();
  return PaneDisplayText(bytes_.substr(from, to - from), encoding_);
}

}  // namespace kelvaro
