/*
 * Joins two runs of warnings under one cap and puts a single warning into English. MoveFrom takes
 * over warnings while there is room, but adds up every one that was told. EnglishWarningText picks
 * the sentence by kind, and the small helpers fill in the column, the limit and the reason from
 * the warning's own values.
 */
#include "convert/conversion_warning.h"

namespace kelvaro {

void ConversionWarnings::MoveFrom(ConversionWarnings& later) {
  for (ConversionWarning& warning : later.kept_) {
    if (kept_.size() == kMostKept) break;
    kept_.push_back(std::move(warning));
  }
  // The whole count is added, not just what was moved: 9999 kept here and 3 there move one warning
  // and make told_ 10002.
  told_ += later.told_;
  // Without this, moved-from warnings would stay in `later`, and a second call would count them
  // again.
  later.clear();
}

namespace {

// "the observation has no V (WI 22) and no slope distance (WI 31); it gives no row"
std::string IncompleteObservationText(unsigned lacks) {
  std::string text;
  const auto add = [&](unsigned lack, const char* what) {
    if ((lacks & lack) == 0) return;
    text += text.empty() ? "no " : " and no ";
    text += what;
  };
  add(kLacksName, "point name (WI 11)");
  add(kLacksHz, "Hz (WI 21)");
  add(kLacksV, "V (WI 22)");
  add(kLacksDistance, "slope distance (WI 31)");
  return "the observation has " + text + "; it gives no row";
}

// Columns 1 and 6 open the two angles, N1-N3 and N6-N8; the others asked about hold minutes or
// seconds.
bool IsDegrees(std::size_t column) { return column == 1 || column == 6; }

// "N2 \"60\""
std::string ColumnValue(const ConversionWarning& warning) {
  return "N" + std::to_string(warning.column) + " \"" + warning.value + "\"";
}

// What an angle's field never reaches, and what the field is.
std::string Limit(std::size_t column) { return IsDegrees(column) ? "360" : "60"; }
std::string NeverAre(std::size_t column) {
  return IsDegrees(column) ? ", which the degrees of an angle never are" : ", which minutes or seconds never are";
}

}  // namespace

std::string EnglishWarningText(const ConversionWarning& warning) {
  switch (warning.kind) {
    case WarningKind::kIncompleteObservation: return IncompleteObservationText(warning.lacks);
    case WarningKind::kNumberEndsName:
      return "the name \"" + warning.value +
             "\" ends in a number: the record may have one number too many, read as part of the name";
    case WarningKind::kAngleOutOfRange:
      return ColumnValue(warning) + " is " + Limit(warning.column) + " or more" + NeverAre(warning.column);
    case WarningKind::kAngleRoundsToLimit:
      return ColumnValue(warning) + " is rounded to " + Limit(warning.column) + " in the table" +
             NeverAre(warning.column);
    case WarningKind::kCutNamesCollide:
      return "the names \"" + warning.value + "\" and \"" + warning.other + "\" (line " +
             std::to_string(warning.other_line) + ") are both cut to \"" + warning.cut + "\" in the table";
  }
  // Reached only by a value outside the enumerators, as each case above returns.
  return "this record may be wrong";
}

}  // namespace kelvaro
