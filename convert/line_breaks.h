#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "convert/byte_scan.h"

namespace kelvaro {

// Where a line ends, for every reader of text in Kelvaro: at CR LF, at a lone
// CR or at a lone LF, each one line break; and in a source, at a Ctrl-Z
// (byte 26), which ends the whole text wherever it stands, as it ended a text
// file under DOS: nothing after it is read, converted or judged. A pane holds
// whatever bytes it was given, so its lines do not stop at a Ctrl-Z.

inline constexpr char kEndOfText = 26;

// The bytes of `bytes` before its first Ctrl-Z; all of them when it has none.
inline std::string_view TextBeforeEnd(std::string_view bytes) {
  const void* const end = std::memchr(bytes.data(), kEndOfText, bytes.size());
  if (end == nullptr) return bytes;
  return bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data()));
}

// The size of the line break that begins at `p`, a CR or an LF, in [p, end):
// 2 for CR LF, 1 for a lone CR or LF. Any character type, for decoded text.
template <typename Char>
constexpr std::size_t LineBreakSize(const Char* p, const Char* end) {
  return p[0] == Char{'\r'} && p + 1 != end && p[1] == Char{'\n'} ? 2 : 1;
}

// Whether a Ctrl-Z ends the text being split into lines.
enum class CtrlZ { kEndsText, kIsText };

// Where a line ends.
struct LineEnd {
  const char* stop;  // after the line's bytes: its break, the Ctrl-Z that ends the text, or the end of the bytes
  const char* next;  // where the next line begins: after the break; `stop` when there is no break
  // Bytes after the end could still move `stop` or `next`: the bytes ended
  // before a break, or with a CR whose LF may follow. A text held whole takes
  // the line as it is; a text read piece by piece reads on and looks again.
  bool open;

  // 2 for CR LF, 1 for a lone CR or LF, 0 for no break.
  std::size_t break_size() const { return static_cast<std::size_t>(next - stop); }
};

// The end of the line whose bytes go on at `p`, in [p, end). Searches eight
// bytes at a time (FindControlByte), so a line must start no later than `p`:
// a caller that already searched part of a line may go on from there.
template <CtrlZ ctrl_z = CtrlZ::kEndsText>
inline LineEnd FindLineEnd(const char* p, const char* end) {
  for (;; ++p) {
    p = FindControlByte(p, end);
    if (p == end) return {end, end, true};
    if (*p == '\r' || *p == '\n') return {p, p + LineBreakSize(p, end), *p == '\r' && p + 1 == end};
    if (ctrl_z == CtrlZ::kEndsText && *p == kEndOfText) return {p, p, false};
  }
}

}  // namespace kelvaro
