/*
 * Passes a CSV table through character by character, changing "." to "," once the ";" after the
 * name is behind it. In "P;1.5";2.5 the quoted part stays and only 2.5 becomes 2,5. The state
 * outlives each call, so a piece can end even between two quotes.
 */
#include "convert/decimal_comma.h"

namespace kelvaro {

void DecimalCommaFilter::Rewrite(std::string_view piece, std::string& out) {
  for (const char c : piece) {
    switch (state_) {
      case State::kName:
        if (c == '"') {
          state_ = State::kQuotedName;
        } else if (c == ';') {
          state_ = State::kNumbers;
        }
        break;
      case State::kQuotedName:
        if (c == '"') state_ = State::kQuoteInName;
        break;
      case State::kQuoteInName:  // a doubled quote stays inside the name
        state_ = c == '"' ? State::kQuotedName : (c == ';' ? State::kNumbers : State::kName);
        break;
      case State::kNumbers:
        if (c == '\n') state_ = State::kName;
        if (c == '.') {
          out.push_back(',');
          continue;
        }
        break;
    }
    if (c == '\n' && state_ != State::kQuotedName) state_ = State::kName;
    out.push_back(c);
  }
}

}  // namespace kelvaro
