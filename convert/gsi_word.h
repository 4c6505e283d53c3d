#pragma once

#include <cstddef>
#include <string_view>

namespace kelvaro {

// The words of a Leica GSI block, the instrument's own record format. A line
// is a block; its words are separated by blanks. A GSI-16 block begins with
// "*" and its words hold 16 bytes of data, a GSI-8 block's 8; both kinds may
// be mixed in one file. A word:
//   positions 1-2  the word index (WI): 11 point name, 21 Hz, 22 V, 31 slope distance, 87 target height, ...
//   positions 3-6  information; for WI 11 the block number, else position 6 is the unit digit
//   position 7     the sign, "+" or "-"
//   then the data, zero-padded on the left, without a decimal point
//   "21.324+27952530"                  -> WI 21, unit '4', data "27952530"
//   "*110001+0000000000000009 ..."     -> a GSI-16 block: WI 11, data "0000000000000009"
struct GsiWord {
  int index = 0;            // the word index, 0 to 99
  std::string_view info;    // positions 3 to 6
  bool negative = false;    // the sign is "-"
  std::string_view data;    // 8 or 16 bytes
  std::string_view text;    // the whole word, for messages

  // Position 6: the unit of a measured value.
  char unit() const { return info[3]; }
};

// Reads the words of one block (a line without its end) in order.
class GsiBlockReader {
 public:
  explicit GsiBlockReader(std::string_view block);

  // The next word; false after the last. A run of bytes that is no word of
  // the block's kind raises IoError 106 with `line_number` and
  // RecordFault::kGsiMalformedWord.
  bool Next(GsiWord& word, std::size_t line_number);

 private:
  std::string_view block_;
  std::size_t pos_ = 0;
  std::size_t data_length_;
};

// Whether `line` begins a GSI source: its first word, after blanks and the
// "*" of a GSI-16 block, is a well-formed word.
bool BeginsWithGsiWord(std::string_view line);

}  // namespace kelvaro
