#include "convert/gsi_value.h"

#include <charconv>
#include <cstdint>

#include "convert/io_error.h"

namespace kelvaro {

namespace {

constexpr std::int64_t kSecondsInCircle = 360 * 3600;

// The word's data as an integer; refuses anything but digits.
std::int64_t DigitsOf(const GsiWord& word, std::size_t line_number) {
  std::int64_t value = 0;  // 16 digits at most: below 2^63
  for (const char c : word.data) {
    if (c < '0' || c > '9') RaiseInvalidInput(line_number, RecordFault::kGsiNotANumber, word.text);
    value = value * 10 + (c - '0');
  }
  return value;
}

// An angle as a fraction of seconds, `numerator` / `denominator`, both at
// least zero and small enough to double.
struct Seconds {
  std::int64_t numerator;
  std::int64_t denominator;
};

// The seconds an angle word holds, less whole circles: a whole circle is a
// whole number of seconds in every unit, so taking it off first changes
// neither the rounding nor the angle modulo 360 degrees.
Seconds SecondsOf(const GsiWord& word, std::size_t line_number) {
  const std::int64_t digits = DigitsOf(word, line_number);
  switch (word.unit()) {
    case '2':  // gon, 5 decimals: 400 gon to the circle, 1 gon = 3240"
      return {digits % 40'000'000 * 324, 10'000};
    case '3':  // degrees, 5 decimals
      return {digits % 36'000'000 * 36, 1'000};
    case '4': {  // DDD.MMSSs: the last five digits are minutes, seconds and tenths
      const std::int64_t tenths = digits % 10;
      const std::int64_t seconds = digits / 10 % 100;
      const std::int64_t minutes = digits / 1'000 % 100;
      const std::int64_t degrees = digits / 100'000 % 360;
      if (minutes >= 60 || seconds >= 60) RaiseInvalidInput(line_number, RecordFault::kGsiNotANumber, word.text);
      return {((degrees * 60 + minutes) * 60 + seconds) * 10 + tenths, 10};
    }
    case '5':  // mil, 4 decimals: 6400 mil to the circle, 1 mil = 202.5"
      return {digits % 64'000'000 * 2'025, 100'000};
    default:
      RaiseInvalidInput(line_number, RecordFault::kGsiUnknownUnit, word.text);
  }
}

// The decimals of a length in metres by its unit digit.
int MetreDecimals(const GsiWord& word, std::size_t line_number) {
  switch (word.unit()) {
    case '0': return 3;
    case '6': return 4;
    case '8': return 5;
    case '1':
    case '7': RaiseInvalidInput(line_number, RecordFault::kGsiFeet, word.text);
    default: RaiseInvalidInput(line_number, RecordFault::kGsiUnknownUnit, word.text);
  }
}

}  // namespace

DegreesMinutesSeconds AngleOfWord(const GsiWord& word, std::size_t line_number) {
  const Seconds angle = SecondsOf(word, line_number);
  // Halves away from zero: the magnitude rounds half up, and the sign follows.
  std::int64_t seconds = (2 * angle.numerator + angle.denominator) / (2 * angle.denominator);
  if (word.negative) seconds = -seconds;
  seconds = (seconds % kSecondsInCircle + kSecondsInCircle) % kSecondsInCircle;
  return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
}

std::string_view MetresOfWord(const GsiWord& word, std::size_t line_number, char* out) {
  std::int64_t digits = DigitsOf(word, line_number);
  int decimals = MetreDecimals(word, line_number);
  // Zeros at the end of the fraction are no part of the value.
  while (decimals > 0 && digits % 10 == 0 && digits != 0) {
    digits /= 10;
    --decimals;
  }
  if (digits == 0) decimals = 0;
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;

  char* p = out;
  if (word.negative && digits != 0) *p++ = '-';
  p = std::to_chars(p, out + kMaxMetresText, digits / scale).ptr;
  if (decimals > 0) {
    *p++ = '.';
    // The fraction with its leading zeros: the digits of scale + fraction after the first.
    char fraction[8];
    char* const end = std::to_chars(fraction, fraction + sizeof fraction, scale + digits % scale).ptr;
    for (const char* f = fraction + 1; f != end; ++f) *p++ = *f;
  }
  return std::string_view(out, static_cast<std::size_t>(p - out));
}

}  // namespace kelvaro
