#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "convert/conversion_warning.h"
#include "convert/gsi_value.h"
#include "convert/record.h"

namespace kelvaro {

// Turns the blocks of a GSI source (gsi_word.h) into records of the same
// table an *.asc record gives, block by block:
//   name    WI 11's data without the zeros that pad it on the left ("0" when nothing else is left)
//   N1-N3   Hz (WI 21) in degrees, minutes and seconds (AngleOfWord)
//   N4      the slope distance (WI 31) in metres (MetresOfWord)
//   N5      the target height (WI 87) in metres: the one last given in the
//           source when the block has none, 0 before any
//   N6-N8   V (WI 22) as Hz
// A block with none of WI 21, 22 and 31 is no observation and gives no
// record. An observation that lacks one of WI 11, 21, 22 and 31 gives none
// either, and is told in warnings(): a row never holds a value the source
// does not. Other words are passed over unread.
class GsiRecords {
 public:
  GsiRecords();

  // Reads the block on line `line_number` into `record`, whose views stay
  // valid until the next call; false for a block that gives no record.
  // Raises IoError 106 with the line for a malformed word (GsiBlockReader),
  // for a word of WI 21, 22, 31 or 87 whose value the table cannot take
  // (AngleOfWord, MetresOfWord), in whichever block it stands, and for a
  // second word of WI 11, 21, 22, 31 or 87 in one block (kGsiRepeatedWord).
  bool Read(std::string_view block, std::size_t line_number, SourceRecord& record);

  // The observations passed over so far, in the order of their lines.
  const ConversionWarnings& warnings() const { return warnings_; }
  // Moves them to the end of `out`, as they come, between the records.
  void MoveWarningsTo(ConversionWarnings& out);

 private:
  // The texts of a record's name and numbers, each in a slot of its own
  // followed by the kFieldMoveReach bytes WriteCopiedTableLine may read.
  static constexpr std::size_t kSlot = 64;
  static constexpr std::size_t kNameSlot = kNumberCount;
  static_assert(kMaxMetresText + kFieldMoveReach <= kSlot);
  static_assert(16 + kFieldMoveReach <= kSlot);  // a GSI-16 name

  // Writes `text` into slot `slot` and returns the view of it there.
  std::string_view Store(std::size_t slot, std::string_view text);

  std::array<char, kSlot*(kNumberCount + 1)> texts_{};
  std::size_t height_length_ = 1;  // of the target height last given, kept in its slot
  ConversionWarnings warnings_;
};

}  // namespace kelvaro
