#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kelvaro {

// What a conversion tells without refusing the source: the table is made as
// it stands, but a record is probably not what the surveyor measured. Each
// caller words a warning in its own language from its kind and its values
// (EnglishWarningText for the command line).
enum class WarningKind {
  kIncompleteObservation,  // a GSI observation that gives no row: `lacks` what it lacks
  kNumberEndsName,         // the name `value`, of two words or more, ends in a number (one number too many)
  kAngleOutOfRange,        // `value`, in angle column `column`, is 60 or more (360 or more for degrees)
  kAngleRoundsToLimit,     // `value`, in angle column `column`, is written as 60 (360 for degrees)
  kCutNamesCollide,        // the name `value` is cut to `cut`, as the name `other` on `other_line` is
};

// What a GSI observation lacks (kIncompleteObservation), as bits of `lacks`.
enum ObservationLack : unsigned {
  kLacksName = 1,
  kLacksHz = 2,
  kLacksV = 4,
  kLacksDistance = 8,
};

struct ConversionWarning {
  std::size_t line = 0;  // the 1-based source line
  WarningKind kind = WarningKind::kIncompleteObservation;
  std::size_t column = 0;  // 1 to 8, the column of the table (N1 to N8); 0 when none
  std::string value;       // the value or name concerned, as the source has it
  std::string cut;         // kCutNamesCollide: the name field both names become
  std::string other;       // kCutNamesCollide: the other name
  std::size_t other_line = 0;
  unsigned lacks = 0;  // kIncompleteObservation: ObservationLack bits
};

// The warnings of one conversion, in the order of the lines. The first
// kMostKept are kept whole and the rest only counted, so that a source whose
// every record is told takes no more memory than a short one: nobody reads
// ten thousand warnings, and the count says how many more there were.
class ConversionWarnings {
 public:
  static constexpr std::size_t kMostKept = 10000;

  void push_back(ConversionWarning warning) {
    if (kept_.size() < kMostKept) kept_.push_back(std::move(warning));
    ++told_;
  }
  // Adds `later`'s warnings after these, and empties it.
  void MoveFrom(ConversionWarnings& later);
  void clear() {
    kept_.clear();
    told_ = 0;
  }

  bool empty() const { return told_ == 0; }
  // How many were told, kept or not.
  std::size_t told() const { return told_; }
  // The first ones, whole.
  const std::vector<ConversionWarning>& kept() const { return kept_; }
  std::vector<ConversionWarning>::const_iterator begin() const { return kept_.begin(); }
  std::vector<ConversionWarning>::const_iterator end() const { return kept_.end(); }

 private:
  std::vector<ConversionWarning> kept_;
  std::size_t told_ = 0;
};

// The warning in English, after "FILE:LINE: warning: ".
//   "the observation has no V (WI 22) and no slope distance (WI 31); it gives no row"
//   "N2 \"60\" is 60 or more, which minutes or seconds never are"
//   "N3 \"59.6\" is rounded to 60 in the table, which minutes or seconds never are"
std::string EnglishWarningText(const ConversionWarning& warning);

}  // namespace kelvaro
