#pragma once

#include <cstddef>
#include <string>

#include "convert/number_text.h"

namespace kelvaro {

// Appends x in fixed-point notation with `decimals` digits after the point,
// right-aligned with leading spaces in `width`; a longer result is written in full.
//
// Rounding: |x| is split exactly into its integer part and its fraction f; f is
// raised by f * 2^-52 and then rounded at `decimals` digits, halves away from
// zero, carrying into the integer part. The raise is relative to f, not to |x|.
// A negative x gets "-" even when every digit written is 0.
//
//   123      width 4,  0 decimals  -> " 123"
//   105.2345 width 10, 3 decimals  -> "   105.234"  (stored as 105.23449999999999704...)
//   0.2345   width 6,  3 decimals  -> " 0.235"      (stored as 0.23449999999999998...)
//   1.5      width 7,  3 decimals  -> "  1.500"
//   2.5      width 3,  0 decimals  -> "  3"
//   -0.25    width 7,  3 decimals  -> " -0.250"
//   -0.4     width 3,  0 decimals  -> " -0"
//   1234     width 4,  0 decimals  -> "1234"
//   0.0005   width 0,  3 decimals  -> "0.001"
//   0.00049  width 0,  3 decimals  -> "0.000"
//   0        width 0,  2 decimals  -> "0.00"
//
// Negative widths and decimals count as 0. Infinities and NaN, which the reader
// never produces, are written as "Inf", "-Inf" and "Nan".
void AppendFixed(std::string& out, double x, int width, int decimals);

// The most bytes WritePlainDecimal writes.
inline constexpr std::size_t kMaxPlainDecimalField = 48;

// Whether AppendFixed writes for the value read from the plain decimal `text`
// the text itself with zeros up to `decimals` (fixed_format.cpp tells why),
// which holds when the text has at most `decimals` decimals and its integer
// digits and `decimals` make at most 15 digits; and if so, how long that
// copy is: the text, a point when it has none and `decimals` is above 0,
// and zeros up to `decimals`. 0 when it does not hold or `text` is empty. The
// one rule of every copied field. Defining KELVARO_PLAIN_NUMBER_FIELDS makes it always 0, so
// that every field is formatted from its value: the benchmark's measure of
// what copying gains.
inline std::size_t CopiedDecimalLength(const PlainDecimal& text, int decimals) {
#ifdef KELVARO_PLAIN_NUMBER_FIELDS
  return 0;
#endif
  if (text.text.empty() || text.decimals > decimals || text.integer_digits + decimals > 15) return 0;
  const std::size_t point = text.decimals == 0 && decimals > 0 ? 1 : 0;
  return text.text.size() + point + static_cast<std::size_t>(decimals - text.decimals);
}

// Writes at `out` what AppendFixed appends for the value read from the plain
// decimal `text`, right-aligned in `width`, by copying it (CopiedDecimalLength).
// Returns the end of what it wrote, having written up to
// kMaxPlainDecimalField bytes at `out`, or nullptr, having written nothing,
// when the text cannot be copied.
char* WritePlainDecimal(char* out, const PlainDecimal& text, int width, int decimals);

// The same, as a string of its own.
std::string FormatFixed(double x, int width, int decimals);

}  // namespace kelvaro
