/*
 * Gathers the words of one GSI block into a table record whose views point into texts_. Read goes
 * through the whole block first, and only then decides between no record, a warning and a full
 * record. The target height alone carries over from block to block, its text in its slot and its
 * length in height_length_.
 */
#include "convert/gsi_records.h"

#include <bitset>
#include <charconv>
#include <optional>

#include "convert/gsi_word.h"
#include "convert/io_error.h"

namespace kelvaro {

namespace {

constexpr int kPointName = 11;
constexpr int kHorizontalAngle = 21;
constexpr int kVerticalAngle = 22;
constexpr int kSlopeDistance = 31;
constexpr int kTargetHeight = 87;

bool IsTaken(int index) {
  return index == kPointName || index == kHorizontalAngle || index == kVerticalAngle || index == kSlopeDistance ||
         index == kTargetHeight;
}

// The columns of the table that take each value.
constexpr std::size_t kHzColumn = 0;
constexpr std::size_t kDistanceColumn = 3;
constexpr std::size_t kHeightColumn = 4;
constexpr std::size_t kVColumn = 5;

// The point name without the zeros that pad it on the left; "0" when nothing
// else is left.
std::string_view NameOf(std::string_view data) {
  const std::size_t first = data.find_first_not_of('0');
  // "00000A10" gives "A10", and "00000000" keeps its last zero.
  return first == std::string_view::npos ? data.substr(data.size() - 1) : data.substr(first);
}

}  // namespace

// Matches the initial height_length_ of 1, so records before any target height read 0.
GsiRecords::GsiRecords() { Store(kHeightColumn, "0"); }

void GsiRecords::MoveWarningsTo(ConversionWarnings& out) {
  if (!warnings_.empty()) out.MoveFrom(warnings_);
}

// The text must fit in a slot, as nothing here checks it. The view returned shows new text once
// the same slot is stored again.
std::string_view GsiRecords::Store(std::size_t slot, std::string_view text) {
  char* const at = texts_.data() + slot * kSlot;
  text.copy(at, text.size());
  return std::string_view(at, text.size());
}

bool GsiRecords::Read(std::string_view block, std::size_t line_number, SourceRecord& record) {
  std::optional<std::string_view> name;
  std::optional<DegreesMinutesSeconds> hz;
  std::optional<DegreesMinutesSeconds> v;
  std::optional<std::string_view> distance;
  // Scratch space shared by distance and height; Store copies each result out before the next word
  // overwrites it.
  char metres[kMaxMetresText];

  GsiBlockReader words(block);
  GsiWord word;
  // Of two words of one index the table would have to pick one; a block
  // holds each once, and a source whose line breaks were lost holds many.
  std::bitset<100> taken;
  while (words.Next(word, line_number)) {
    if (IsTaken(word.index)) {
      if (taken[static_cast<std::size_t>(word.index)]) {
        RaiseInvalidInput(line_number, RecordFault::kGsiRepeatedWord, word.text);
      }
      taken.set(static_cast<std::size_t>(word.index));
    }
    switch (word.index) {
      case kPointName: name = NameOf(word.data); break;
      case kHorizontalAngle: hz = AngleOfWord(word, line_number); break;
      case kVerticalAngle: v = AngleOfWord(word, line_number); break;
      case kSlopeDistance: distance = Store(kDistanceColumn, MetresOfWord(word, line_number, metres)); break;
      // Takes effect even if the block ends up giving no record, so a block holding only a height
      // sets it for the observations after it.
      case kTargetHeight: height_length_ = Store(kHeightColumn, MetresOfWord(word, line_number, metres)).size(); break;
      default: break;
    }
  }
  // Must come before the test for missing words, or a block that measures nothing would be told as
  // an incomplete observation.
  if (!hz && !v && !distance) return false;
  if (!name || !hz || !v || !distance) {
    ConversionWarning warning;
    warning.line = line_number;
    warning.kind = WarningKind::kIncompleteObservation;
    // With name and Hz present but V and distance missing, this is 4 | 8 = 12.
    warning.lacks = (name ? 0u : kLacksName) | (hz ? 0u : kLacksHz) | (v ? 0u : kLacksV) | (distance ? 0u : kLacksDistance);
    warnings_.push_back(std::move(warning));
    return false;
  }

  record.name = Store(kNameSlot, *name);
  const auto store_angle = [&](std::size_t column, const DegreesMinutesSeconds& angle) {
    const int parts[] = {angle.degrees, angle.minutes, angle.seconds};
    for (std::size_t i = 0; i < 3; ++i) {
      // Four characters are enough, since AngleOfWord keeps degrees within 0 to 359 and minutes
      // and seconds below 60.
      char digits[4];
      const char* const end = std::to_chars(digits, digits + sizeof digits, parts[i]).ptr;
      ScanNumber(Store(column + i, std::string_view(digits, static_cast<std::size_t>(end - digits))),
                 record.numbers[column + i]);
    }
  };
  store_angle(kHzColumn, *hz);
  store_angle(kVColumn, *v);
  ScanNumber(*distance, record.numbers[kDistanceColumn]);
  // Read from the slot for each record, because the height may come from an earlier block.
  ScanNumber(std::string_view(texts_.data() + kHeightColumn * kSlot, height_length_), record.numbers[kHeightColumn]);
  return true;
}

}  // namespace kelvaro
