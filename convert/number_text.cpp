#include "convert/number_text.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace kelvaro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the whole token against the grammar.
bool MatchesGrammar(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == t.size();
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

// Moves p past the decimal digits from p on and returns how many there were;
// with kConvert, also appends them to `mantissa` (as mantissa * 10 + digit
// each). With eight bytes to read, a run of fewer than eight digits is found,
// and converted, without a branch per digit: most tokens are short, and where
// they end is what a byte loop mispredicts.
template <bool kConvert>
std::size_t ScanDigits(const char*& p, const char* end, std::uint64_t& mantissa) {
  if constexpr (std::endian::native == std::endian::little) {
    if (end - p >= 8) {
      static constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
      std::uint64_t chunk;
      std::memcpy(&chunk, p, sizeof chunk);  // the first byte is the lowest
      const std::uint64_t nibbles = chunk & 0x0F0F0F0F0F0F0F0Fu;
      // A byte is a digit when its high nibble is 3 and its low nibble at most
      // 9: `other` has a nonzero byte for every other byte, `marks` its high bit.
      const std::uint64_t other = ((chunk & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) |
                                  ((nibbles + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u);
      const std::uint64_t marks = (((other & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | other) & 0x8080808080808080u;
      if (marks != 0) {
        const auto count = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        if (count == 0) return 0;
        if constexpr (kConvert) {
          // The digits moved to the top bytes, as if led by zeros to eight, then
          // combined into pairs, fours and the whole.
          std::uint64_t v = nibbles << (8 * (8 - count));
          v = v * 10 + (v >> 8);
          v = ((v & 0x000000FF000000FFu) * (100 + (std::uint64_t{1000000} << 32)) +
               ((v >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t{10000} << 32))) >>
              32;
          mantissa = mantissa * kPow10[count] + (v & 0xFFFFFFFFu);
        }
        p += count;
        return count;
      }
    }
  }
  const char* const first = p;
  for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - 0x30u) < 10; ++p) {
    if constexpr (kConvert) mantissa = mantissa * 10 + digit;
  }
  return static_cast<std::size_t>(p - first);
}

// The parts of a number such as "-123.456": a sign, digits, optionally a
// point and digits, no exponent.
struct ShortDecimal {
  bool plus = false;
  bool negative = false;
  bool point = false;
  std::size_t integer_digits = 0;
  std::size_t decimals = 0;
  std::uint64_t mantissa = 0;  // the digits as one integer, with kConvert
};

// Reads such a number from p, with at most 19 digits. Returns where it ends,
// or nullptr when the bytes from p are no such number (they may still be one
// of the grammar's other forms).
template <bool kConvert>
const char* ScanShortDecimal(const char* p, const char* end, ShortDecimal& number) {
  number.negative = p != end && *p == '-';
  number.plus = p != end && *p == '+';
  if (number.negative || number.plus) ++p;
  number.integer_digits = ScanDigits<kConvert>(p, end, number.mantissa);
  number.point = p != end && *p == '.';
  if (number.point) {
    ++p;
    number.decimals = ScanDigits<kConvert>(p, end, number.mantissa);
  }
  const std::size_t digits = number.integer_digits + number.decimals;
  return digits == 0 || digits > 19 ? nullptr : p;
}

// Converts a short decimal token whose digits form an integer of at most 2^53:
// the integer and the power of ten are both exact doubles, and one division
// rounds their quotient correctly, to the double a full conversion gives.
// False for any other token.
bool ConvertShortDecimal(std::string_view token, double& value) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  const char* const end = token.data() + token.size();
  ShortDecimal number;
  if (ScanShortDecimal<true>(token.data(), end, number) != end || number.mantissa > (std::uint64_t{1} << 53)) {
    return false;
  }
  const double integer = static_cast<double>(number.mantissa);
  const double magnitude = number.decimals == 0 ? integer : integer / kPow10[number.decimals];
  value = number.negative ? -magnitude : magnitude;
  return true;
}

// Whether a short decimal token, read from `text`, is a plain decimal.
bool IsPlain(std::string_view text, const ShortDecimal& number) {
  const std::string_view digits = text.substr(number.negative ? 1 : 0);
  if (number.plus || number.integer_digits == 0 || (number.point && number.decimals == 0)) return false;
  if (number.integer_digits > 1 && digits.front() == '0') return false;  // a needless leading zero
  // A negative zero, which is written without its sign.
  return !number.negative || digits.find_first_of("123456789") != std::string_view::npos;
}

}  // namespace

double ScannedNumber::value() const {
  double value = 0.0;
  ParseNumber(token, value);  // a number NextNumber read, so it converts
  return value;
}

bool ParseNumber(std::string_view token, double& value) {
  if (ConvertShortDecimal(token, value)) return true;
  if (!MatchesGrammar(token)) return false;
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

std::string_view NextToken(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos]) && pos - start < kMaxTokenLength) ++pos;
  return line.substr(start, pos - start);
}

bool NextNumber(std::string_view line, std::size_t& pos, ScannedNumber& number) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* p = begin + pos;
  while (p != end && IsBlank(*p)) ++p;
  pos = static_cast<std::size_t>(p - begin);
  // The usual short decimal is only checked here, not converted.
  ShortDecimal parts;
  const char* const after = ScanShortDecimal<false>(p, end, parts);
  if (after != nullptr && (after == end || IsBlank(*after))) {
    pos = static_cast<std::size_t>(after - begin);
    number.token = std::string_view(p, static_cast<std::size_t>(after - p));
    number.plain = IsPlain(number.token, parts)
                       ? PlainDecimal{number.token, static_cast<int>(parts.integer_digits), static_cast<int>(parts.decimals)}
                       : PlainDecimal{};
    return true;
  }
  number.token = NextToken(line, pos);
  number.plain = PlainDecimal{};
  double value = 0.0;
  return !number.token.empty() && ParseNumber(number.token, value);
}

bool NextNumber(std::string_view line, std::size_t& pos, double& value) {
  ScannedNumber number;
  const bool read = NextNumber(line, pos, number);
  value = number.value();
  return read;
}

}  // namespace kelvaro
