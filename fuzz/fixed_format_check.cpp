// AppendFixed over any double, width and number of decimals.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/fixed_format.h"
#include "fuzz/byte_source.h"
#include "fuzz/checks.h"
#include "fuzz/number_oracle.h"
#include "tests/convert/exact_decimal.h"

namespace kelvaro::fuzz {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The shape every result has: spaces only to fill the width, then an optional
// "-", the integer digits without leading zeros, and a point with exactly
// `decimals` digits when decimals > 0. Infinities and NaN are written as words.
void CheckShape(const std::string& text, double x, int width, int decimals) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t d = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  const std::string where = " for width " + std::to_string(width) + ", decimals " + std::to_string(decimals) +
                            ": " + Printable(text);
  Require(text.size() >= w, "shorter than its width" + where);
  const std::size_t start = text.find_first_not_of(' ');
  Require(start != std::string::npos, "only spaces" + where);
  Require(start == 0 || text.size() == w, "padded beyond its width" + where);
  std::string_view body = std::string_view(text).substr(start);
  if (!std::isfinite(x)) {
    Require(body == (std::isnan(x) ? "Nan" : (x < 0 ? "-Inf" : "Inf")), "wrong word" + where);
    return;
  }
  Require((x < 0) == (body.front() == '-'), "wrong sign" + where);
  if (body.front() == '-') body.remove_prefix(1);
  const std::size_t point = body.find('.');
  const std::string_view integer = body.substr(0, point);
  Require(!integer.empty() && (integer.size() == 1 || integer.front() != '0'), "bad integer digits" + where);
  for (const char c : integer) Require(IsDigit(c), "a non-digit in the integer part" + where);
  if (d == 0) {
    Require(point == std::string_view::npos, "a point without decimals" + where);
    return;
  }
  Require(point != std::string_view::npos && body.size() - point - 1 == d, "wrong number of decimals" + where);
  for (const char c : body.substr(point + 1)) Require(IsDigit(c), "a non-digit among the decimals" + where);
}

}  // namespace

void CheckFixedFormat(std::string_view bytes) {
  ByteSource choices(bytes);
  const std::uint64_t bits = choices.TakeUint64();
  double x;
  std::memcpy(&x, &bits, sizeof x);
  // A little below zero, which counts as zero, up to widths and decimals far
  // beyond what the tables use; every result stays a few hundred bytes.
  const int width = choices.TakeInRange(-8, 400);
  const int decimals = choices.TakeInRange(-8, 400);

  // Appends: what the output held before stays.
  std::string out = "#";
  AppendFixed(out, x, width, decimals);
  Require(out.front() == '#', "AppendFixed overwrote what came before");
  const std::string text = out.substr(1);
  CheckShape(text, x, width, decimals);

  const std::string expected = test::ReferenceFixed(x, width, decimals);
  char value[40];
  std::snprintf(value, sizeof value, "%a", x);
  Require(text == expected, std::string("AppendFixed(") + value + ", " + std::to_string(width) + ", " +
                                std::to_string(decimals) + ") gave " + Printable(text) + ", the reference " +
                                Printable(expected));
}

}  // namespace kelvaro::fuzz
