#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/number_text.h"
#include "convert/record_layout.h"

namespace kelvaro {

// A source line too long to hold in memory (a file whose line breaks were
// lost, a megabyte of blanks), taken in piece by piece and reduced to a short
// line that ReadSourceRecord reads exactly as it would read the whole line:
// blank when the line is blank, the same error, or the same numbers and the
// same name field. A record needs no more than that: its last eight tokens,
// what separates them, and the first bytes of its name.
class LongLineReduction {
 public:
  // The name bytes kept from the first byte that is not blank: more than the
  // kNameWidth characters of any encoding (four bytes at most in UTF-8).
  static constexpr std::size_t kNameBytes = 8 * kNameWidth;

  LongLineReduction() { Clear(); }

  // Starts a new line.
  void Clear();
  // The line's next bytes, which hold no line end.
  void Add(std::string_view bytes);
  // The short line, valid until the next Clear or Add.
  std::string_view Finish();

 private:
  // A maximal run of bytes that are not blank. Only its first
  // kMaxTokenLength + 1 bytes are kept: a longer run is no number anyway.
  struct Token {
    std::array<char, kMaxTokenLength + 1> text;
    std::size_t length = 0;        // bytes kept
    bool space_before = false;     // the blank bytes before it hold a space
    std::uint64_t end = 0;         // offset in the line just after its last byte
    std::size_t numbers_in_a_row = 0;  // numbers in a row that end with it; 0 when it is no number
  };
  // The tokens that matter: the last kNumberCount and the one before them,
  // which ends the name.
  static constexpr std::size_t kKept = kNumberCount + 1;

  Token& Last() { return tokens_[(count_ - 1) % kKept]; }
  // Ends the last token: its numbers in a row.
  void EndToken();
  const Token& FromLast(std::size_t back) const { return tokens_[(count_ - 1 - back) % kKept]; }

  std::array<Token, kKept> tokens_;
  std::uint64_t count_ = 0;   // tokens begun
  std::uint64_t offset_ = 0;  // bytes added
  bool in_token_ = false;
  bool space_since_token_ = false;  // a space among the blank bytes since the last token
  std::uint64_t name_start_ = 0;    // offset of the first byte that is not blank
  // The most numbers in a row among the tokens no longer kept, all of the
  // name: a record whose line break was lost (RecordFault::kMergedRecords).
  std::size_t most_numbers_in_a_row_ = 0;
  std::string name_;                // the first kNameBytes bytes from there
  std::string reduced_;
};

}  // namespace kelvaro
