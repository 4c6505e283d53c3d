#pragma once

#include <QString>
#include <cstddef>
#include <string_view>
#include <vector>

#include "convert/pane_text.h"

#include "app/pane_decoding.h"

namespace kelvaro {

// The lines of a pane's text: where each begins, and how the text is read.
// Lines end at CR LF (a lone CR or LF ends one too, as when the text is
// shown); text that ends with a break has an empty line after it, and empty
// text is one empty line. Building it reads the bytes twice (the encoding
// check, then the breaks) and keeps one offset per line; nothing is decoded
// until a line is asked for. It refers to the bytes, which must outlive it
// unchanged.
class PaneLines {
 public:
  PaneLines() = default;
  explicit PaneLines(std::string_view bytes);

  std::size_t count() const { return starts_.size(); }
  TextEncoding encoding() const { return encoding_; }

  // Line `line`'s bytes, without its break.
  std::string_view bytes(std::size_t line) const;
  // Line `line` as shown.
  QString text(std::size_t line) const;
  // Lines [first, end) as shown, each followed by '\n' (the last one only
  // when it has a break).
  QString text(std::size_t first, std::size_t end) const;
  // The most characters (UTF-16 code units) any line shows.
  std::size_t longestLine() const { return longest_; }

 private:
  void index(std::size_t from);
  void measure(std::size_t start, std::size_t end);

  std::string_view bytes_;
  // Line starts: a line a few dozen bytes long makes this a sixth of the
  // text, so it takes the pane texts' storage too.
  std::vector<std::size_t, PaneAllocator<std::size_t>> starts_{0};
  TextEncoding encoding_ = TextEncoding::kUtf8;
  std::size_t longest_ = 0;
};

}  // namespace kelvaro
