#pragma once

#include <string>

namespace kelvaro::test {

// A non-negative number written out exactly in decimal: `digits` with the point
// after the first `point` of them (point >= 1, so "0.5" is {"05", 1}).
// Every finite double has such a finite expansion.
struct ExactDecimal {
  std::string digits;
  std::size_t point = 1;
};

// The exact value of |x| for finite x.
ExactDecimal ExactDecimalOf(double x);

// v / 2, exact (at most one more digit).
void Halve(ExactDecimal& v);

// a + b, exact.
ExactDecimal Add(const ExactDecimal& a, const ExactDecimal& b);

// The fixed-point text of x computed the slow way, by schoolbook decimal
// arithmetic on the exact expansion: the fraction is raised by itself halved
// 52 times, then rounded half up at `decimals` digits. Test-only reference.
std::string ReferenceFixed(double x, int width, int decimals);

}  // namespace kelvaro::test
