#pragma once

#include <string>
#include <string_view>

namespace kelvaro {

// Rewrites a CSV table piece by piece so that its numbers carry "," as the
// decimal mark, for spreadsheets in a locale that expects one. Only the eight
// number fields change; the name field, quoted or not, stays as it is.
class DecimalCommaFilter {
 public:
  // Appends the rewritten piece to `out`; pieces may split lines anywhere.
  void Rewrite(std::string_view piece, std::string& out);

 private:
  enum class State { kName, kQuotedName, kQuoteInName, kNumbers };
  State state_ = State::kName;
};

}  // namespace kelvaro
