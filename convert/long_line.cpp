#include "convert/long_line.h"

#include <algorithm>

namespace kelvaro {

void LongLineReduction::Clear() {
  count_ = 0;
  offset_ = 0;
  in_token_ = false;
  space_since_token_ = false;
  name_.clear();
  most_numbers_in_a_row_ = 0;
}

void LongLineReduction::EndToken() {
  Token& token = Last();
  token.end = offset_;
  in_token_ = false;
  ScannedNumber number;
  const bool is_number = token.length <= kMaxTokenLength &&
                         ScanNumber(std::string_view(token.text.data(), token.length), number);
  token.numbers_in_a_row = !is_number ? 0 : count_ > 1 ? FromLast(1).numbers_in_a_row + 1 : 1;
}

void LongLineReduction::Add(std::string_view bytes) {
  for (const char c : bytes) {
    if (IsBlank(c)) {
      if (in_token_) EndToken();
      space_since_token_ = space_since_token_ || c == ' ';
    } else {
      if (!in_token_) {
        if (count_ == 0) name_start_ = offset_;
        // The token whose place this one takes leaves the kept ones.
        if (count_ >= kKept) {
          most_numbers_in_a_row_ = std::max(most_numbers_in_a_row_, tokens_[count_ % kKept].numbers_in_a_row);
        }
        ++count_;
        Token& token = Last();
        token.length = 0;
        token.space_before = space_since_token_;
        in_token_ = true;
        space_since_token_ = false;
      }
      Token& token = Last();
      if (token.length < token.text.size()) token.text[token.length++] = c;
    }
    if (count_ > 0 && name_.size() < kNameBytes) name_ += c;
    ++offset_;
  }
}

std::string_view LongLineReduction::Finish() {
  if (in_token_) EndToken();
  reduced_.clear();
  const std::size_t numbers = static_cast<std::size_t>(std::min<std::uint64_t>(count_, kNumberCount));
  if (count_ > kNumberCount) {
    // The name runs from its first byte to the end of the token before the
    // numbers. Kept whole when it is short; else its first bytes, closed by
    // a byte that is not blank so that trimming leaves them as they are, and
    // then its last token, which tells whether a record short of numbers
    // lacks them or has a word between them (RecordFault).
    const Token& last_of_name = FromLast(kNumberCount);
    const std::uint64_t name_length = last_of_name.end - name_start_;
    if (name_length <= name_.size()) {
      reduced_.append(name_, 0, static_cast<std::size_t>(name_length));
    } else {
      reduced_.append(name_);
      reduced_ += "# ";
      // Numbers in a row that are no longer kept stand for themselves.
      if (std::max(most_numbers_in_a_row_, last_of_name.numbers_in_a_row) >= kNumberCount) {
        for (std::size_t i = 0; i < kNumberCount; ++i) reduced_ += "0 ";
      }
      reduced_.append(last_of_name.text.data(), last_of_name.length);
    }
  }
  for (std::size_t back = numbers; back-- > 0;) {
    const Token& token = FromLast(back);
    if (!reduced_.empty()) reduced_ += token.space_before ? ' ' : '\t';
    reduced_.append(token.text.data(), token.length);
  }
  return reduced_;
}

}  // namespace kelvaro
