#include "convert/number_text.h"

#include <charconv>
#include <system_error>

namespace kelvaro {

namespace {

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

std::size_t CountDigits(std::string_view t, std::size_t& i) {
  const std::size_t first = i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  return i - first;
}

// Whether an unsigned grammatical token stands for a value below 1. Asked only
// after an out-of-range conversion, to tell an underflow from an overflow.
bool IsBelowOne(std::string_view t) {
  const std::string_view mantissa = t.substr(0, t.find_first_of("eE"));
  const std::size_t point = mantissa.find('.');
  const long long integer_digits =
      static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
  long long digits_before_leading = 0;
  std::size_t k = 0;
  for (; k < mantissa.size() && (mantissa[k] == '0' || mantissa[k] == '.'); ++k) {
    if (mantissa[k] == '0') ++digits_before_leading;
  }
  if (k == mantissa.size()) return true;  // every digit is zero
  // The value lies in [10^(place-1), 10^place) before the exponent is applied.
  const long long place = integer_digits - digits_before_leading;
  long long exponent = 0;
  if (mantissa.size() < t.size()) {
    std::size_t e = mantissa.size() + 1;
    bool negative = false;
    if (t[e] == '+' || t[e] == '-') negative = t[e++] == '-';
    for (; e < t.size(); ++e) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (t[e] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return place + exponent <= 0;
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool MatchesNumberGrammar(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = CountDigits(t, i);
  if (i < t.size() && t[i] == '.') {
    ++i;
    digits += CountDigits(t, i);
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (CountDigits(t, i) == 0) return false;
  }
  return i == t.size();
}

bool ParseNumber(std::string_view token, double& value) {
  if (!MatchesNumberGrammar(token)) return false;
  bool negative = false;
  std::string_view digits = token;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  double result = 0.0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), result, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    if (!IsBelowOne(digits)) return false;
    result = 0.0;
  } else if (error != std::errc() || end != digits.data() + digits.size()) {
    return false;
  }
  value = negative ? -result : result;
  return true;
}

PlainDecimal PlainDecimalOf(std::string_view token) {
  // One pass: an optional "-", digits, optionally "." and digits, nothing else.
  const char* p = token.data();
  const char* const end = p + token.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const char* const first_digit = p;
  while (p != end && IsDigit(*p)) ++p;
  const auto integer_digits = static_cast<int>(p - first_digit);
  // No digit, or a needless leading zero.
  if (integer_digits == 0 || (integer_digits > 1 && *first_digit == '0')) return {};
  int decimals = 0;
  if (p != end && *p == '.') {
    const char* const point = ++p;
    while (p != end && IsDigit(*p)) ++p;
    decimals = static_cast<int>(p - point);
    if (decimals == 0) return {};
  }
  if (p != end) return {};
  if (negative && token.find_first_of("123456789") == std::string_view::npos) return {};  // a negative zero
  return PlainDecimal{token, integer_digits, decimals};
}

double ScannedNumber::value() const {
  double value = 0.0;
  ParseNumber(token, value);  // a token ScanNumber took, so it converts
  return value;
}

bool ScanNumber(std::string_view token, ScannedNumber& number) {
  number.token = token;
  number.plain = PlainDecimalOf(token);
  // A plain decimal is at most kMaxTokenLength digits long, well inside the
  // range of a double.
  if (!number.plain.text.empty()) return true;
  double ignored = 0.0;
  return ParseNumber(token, ignored);
}

std::string_view NextToken(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos]) && pos - start < kMaxTokenLength) ++pos;
  return line.substr(start, pos - start);
}

}  // namespace kelvaro
