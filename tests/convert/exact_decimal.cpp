/*
 * Does decimal arithmetic on strings of digits, so that no step rounds until the text is cut to
 * its decimals. ExactDecimalOf turns a double into its integer mantissa and doubles or halves that
 * once per power of two. ReferenceFixed splits the result at the point, puts the raised fraction
 * back with Add, rounds and pads. Each helper moves `point` along with the digits it adds or drops
 * in front.
 */
#include "exact_decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvaro::test {
namespace {

void Double(ExactDecimal& v) {
  int carry = 0;
  for (std::size_t i = v.digits.size(); i-- > 0;) {
    const int t = (v.digits[i] - '0') * 2 + carry;
    v.digits[i] = static_cast<char>('0' + t % 10);
    carry = t / 10;
  }
  if (carry != 0) {
    v.digits.insert(v.digits.begin(), '1');
    ++v.point;
  }
}

// Keeps one digit before the point even when it is zero: halving "10" gives "05" and then "5",
// while "05" with point 1 stays.
void StripLeadingZeros(ExactDecimal& v) {
  std::size_t zeros = 0;
  while (zeros + 1 < v.point && v.digits[zeros] == '0') ++zeros;
  v.digits.erase(0, zeros);
  v.point -= zeros;
}

// Increments the number formed by all of `digits` by one unit in the last place.
void IncrementLast(ExactDecimal& v) {
  for (std::size_t i = v.digits.size(); i-- > 0;) {
    if (v.digits[i] != '9') {
      ++v.digits[i];
      return;
    }
    v.digits[i] = '0';
  }
  v.digits.insert(v.digits.begin(), '1');
  ++v.point;
}

}  // namespace

ExactDecimal ExactDecimalOf(double x) {
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(x), &exponent);  // in [0.5, 1), or 0
  // A double has at most 53 significant bits, so this product is a whole number and the cast loses
  // nothing.
  const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  ExactDecimal v{std::to_string(m), 0};
  v.point = v.digits.size();
  for (int e = exponent - 53; e > 0; --e) Double(v);
  for (int e = exponent - 53; e < 0; ++e) Halve(v);
  return v;
}

void Halve(ExactDecimal& v) {
  int rest = 0;
  for (char& c : v.digits) {
    const int t = rest * 10 + (c - '0');
    c = static_cast<char>('0' + t / 2);
    rest = t % 2;
  }
  // A rest of 1 after the last digit is worth half a unit there, hence one more digit, 5: "1"
  // becomes "05".
  if (rest != 0) v.digits += '5';
  StripLeadingZeros(v);
}

ExactDecimal Add(const ExactDecimal& a, const ExactDecimal& b) {
  const std::size_t point = std::max(a.point, b.point);
  const std::size_t frac = std::max(a.digits.size() - a.point, b.digits.size() - b.point);
  auto aligned = [&](const ExactDecimal& v) {
    return std::string(point - v.point, '0') + v.digits +
           std::string(frac - (v.digits.size() - v.point), '0');
  };
  const std::string x = aligned(a);
  const std::string y = aligned(b);
  ExactDecimal sum{std::string(x.size(), '0'), point};
  int carry = 0;
  for (std::size_t i = x.size(); i-- > 0;) {
    const int t = (x[i] - '0') + (y[i] - '0') + carry;
    sum.digits[i] = static_cast<char>('0' + t % 10);
    carry = t / 10;
  }
  if (carry != 0) {
    sum.digits.insert(sum.digits.begin(), '1');
    ++sum.point;
  }
  return sum;
}

std::string ReferenceFixed(double x, int width, int decimals) {
  const std::size_t d = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  std::string text;
  if (std::isnan(x)) {
    text = "Nan";
  } else if (std::isinf(x)) {
    text = x < 0 ? "-Inf" : "Inf";
  } else {
    const ExactDecimal whole = ExactDecimalOf(x);
    const ExactDecimal integer{whole.digits.substr(0, whole.point), whole.point};
    const ExactDecimal fraction{"0" + whole.digits.substr(whole.point), 1};
    ExactDecimal raise = fraction;
    // 0.15 is stored slightly below 0.15; this raise of about 3.3e-17 lifts it past the tie, so
    // one decimal gives 0.2.
    for (int i = 0; i < 52; ++i) Halve(raise);
    ExactDecimal value = Add(integer, Add(fraction, raise));

    // Round half up at d decimals: keep point + d digits and look at the next one.
    value.digits.append(value.point + d + 1 - std::min(value.digits.size(), value.point + d + 1), '0');
    // One digit decides, because the expansion is exact; the zeros appended above make sure it
    // exists.
    const bool up = value.digits[value.point + d] >= '5';
    value.digits.resize(value.point + d);
    if (up) IncrementLast(value);
    StripLeadingZeros(value);

    // The sign comes from x, not the rounded digits: -0.0004 at three decimals gives "-0.000", but
    // negative zero gets none.
    if (x < 0) text = "-";
    text += value.digits.substr(0, value.point);
    if (d > 0) text += "." + value.digits.substr(value.point);
  }
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (text.size() < w) text.insert(0, w - text.size(), ' ');
  return text;
}

}  // namespace kelvaro::test
