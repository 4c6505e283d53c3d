#include "convert/fixed_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact_decimal.h"

namespace kelvaro {
namespace {

struct Case {
  double x;
  int width;
  int decimals;
};

std::string Describe(const Case& c) {
  char text[160];
  std::snprintf(text, sizeof text, "x = %a (%.17g), width %d, %d decimals", c.x, c.x, c.width,
                c.decimals);
  return text;
}

// Appends after existing text, so every comparison also checks that nothing
// before the number is touched.
::testing::AssertionResult WritesAs(const Case& c, const std::string& expected) {
  const std::string prefix = "ab;";
  std::string out = prefix;
  AppendFixed(out, c.x, c.width, c.decimals);
  if (out == prefix + expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Describe(c) << "\n  actual:   [" << out.substr(prefix.size())
                                       << "]\n  expected: [" << expected << "]";
}

::testing::AssertionResult MatchesReference(const Case& c) {
  return WritesAs(c, test::ReferenceFixed(c.x, c.width, c.decimals));
}

struct Example {
  double x;
  int width;
  int decimals;
  std::string expected;
};

TEST(FixedFormat, WritesKnownExamples) {
  const std::string dbl_max =
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687"
      "81715404589535143824642343213268894641827684675467035375169860499105765512820762454900903893289440"
      "75868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404"
      "026184124858368";
  const std::vector<Example> examples = {
      {123, 4, 0, " 123"},
      {105.2345, 10, 3, "   105.234"},  // the raise is too small for the fraction of a larger number
      {0.2345, 6, 3, " 0.235"},        // ... and large enough for the same fraction alone
      {1.5, 7, 3, "  1.500"},
      {2.5, 3, 0, "  3"},
      {-0.25, 7, 3, " -0.250"},
      {-0.4, 3, 0, " -0"},
      {1234, 4, 0, "1234"},
      {1234.5, 2, 1, "1234.5"},  // never truncated
      {0.0005, 0, 3, "0.001"},
      {0.00049, 0, 3, "0.000"},
      {0, 0, 2, "0.00"},
      {0, 0, 0, "0"},
      {-0.0, 5, 3, "0.000"},
      {-1e-300, 0, 2, "-0.00"},
      {0.05, 0, 0, "0"},
      {0.5, 0, 0, "1"},
      {0.125, 0, 2, "0.13"},
      {0.015, 0, 2, "0.02"},  // stored just below the half, lifted over it
      {1.015, 0, 2, "1.01"},
      {1.005, 0, 2, "1.00"},
      {0.9999, 0, 3, "1.000"},  // carry into the integer part
      {-0.9999, 8, 3, "  -1.000"},
      {99.9996, 0, 3, "100.000"},
      {4503599627370495.5, 0, 0, "4503599627370496"},
      {4503599627370495.5, 0, 1, "4503599627370495.5"},
      {18446744073709551616.0, 0, 2, "18446744073709551616.00"},
      {1e23, 0, 0, "99999999999999991611392"},
      {std::numeric_limits<double>::max(), 0, 1, dbl_max + ".0"},
      {-std::numeric_limits<double>::max(), 0, 0, "-" + dbl_max},
      // 1 - 2^-53 raised by its 2^-52 part goes just above 1.
      {1 - 0x1p-53, 0, 3, "1.000"},
      {1 - 0x1p-53, 0, 20, "1.00000000000000011102"},
      {5e-324, 0, 3, "0.000"},
      {5e-324, 0, 330, "0." + std::string(323, '0') + "4940656"},
      {7, -3, -2, "7"},
      {std::numeric_limits<double>::infinity(), 5, 2, "  Inf"},
      {-std::numeric_limits<double>::infinity(), 0, 2, "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), 4, 2, " Nan"},
      {-std::numeric_limits<double>::quiet_NaN(), 0, 2, "Nan"},
  };
  for (const Example& e : examples) {
    EXPECT_TRUE(WritesAs({e.x, e.width, e.decimals}, e.expected));
    EXPECT_EQ(FormatFixed(e.x, e.width, e.decimals), e.expected) << Describe({e.x, e.width, e.decimals});
  }
}

TEST(FixedFormat, ReferenceAgreesWithKnownExamples) {
  EXPECT_EQ(test::ReferenceFixed(105.2345, 10, 3), "   105.234");
  EXPECT_EQ(test::ReferenceFixed(0.2345, 6, 3), " 0.235");
  EXPECT_EQ(test::ReferenceFixed(-0.4, 3, 0), " -0");
  EXPECT_EQ(test::ReferenceFixed(1 - 0x1p-53, 0, 20), "1.00000000000000011102");
  EXPECT_EQ(test::ReferenceFixed(1e23, 0, 0), "99999999999999991611392");
}

// Random comparisons against the slow reference. KELVARO_LONG_TESTS=1 in the
// environment multiplies the counts by 1000 for a run by hand.
class FixedFormatRandom : public ::testing::Test {
 protected:
  static std::size_t Scale() {
    const char* long_tests = std::getenv("KELVARO_LONG_TESTS");
    return long_tests != nullptr && std::strcmp(long_tests, "1") == 0 ? 1000 : 1;
  }

  void Run(std::size_t count, const std::function<Case()>& next) {
    count *= Scale();
    int failures = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Case c = next();
      const auto result = MatchesReference(c);
      if (!result) {
        ADD_FAILURE() << result.message();
        if (++failures == 10) return;
      }
    }
    if (Scale() > 1) std::printf("  compared %zu values\n", count);
  }

  int AnyWidth() { return static_cast<int>(rng_() % 25) - 2; }
  int SmallDecimals() { return static_cast<int>(rng_() % 7); }
  int AnyDecimals() {
    static constexpr int kDecimals[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 17, 25, 40, 120};
    return kDecimals[rng_() % std::size(kDecimals)];
  }
  double RandomSign(double v) { return (rng_() & 1) != 0 ? -v : v; }
  // Uniform in [0, 1).
  double Unit() { return std::ldexp(static_cast<double>(rng_() >> 11), -53); }

  std::mt19937_64 rng_{20240611};
};

TEST_F(FixedFormatRandom, AnyBitPattern) {
  Run(2000, [&] {
    std::uint64_t bits = rng_();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return Case{x, AnyWidth(), AnyDecimals()};
  });
}

// Every significand with binary exponents around the integer/fraction split,
// the 64-bit integer limit and the range where the fraction's digits vanish.
TEST_F(FixedFormatRandom, ExponentsAroundTheIntegerFractionSplit) {
  Run(30000, [&] {
    const auto m = static_cast<double>(rng_() >> 11);
    const int e = static_cast<int>(rng_() % 160) - 140;
    return Case{RandomSign(std::ldexp(m, e)), AnyWidth(), AnyDecimals()};
  });
}

TEST_F(FixedFormatRandom, MeasurementSizedValues) {
  static constexpr Case kColumns[] = {{0, 4, 0}, {0, 3, 0}, {0, 10, 3}, {0, 7, 3}, {0, 12, 3}};
  Run(30000, [&] {
    Case c = kColumns[rng_() % std::size(kColumns)];
    const double scale = (rng_() & 1) != 0 ? 1e6 : 400;
    c.x = RandomSign(Unit() * scale);
    if (rng_() % 4 == 0) c.decimals = SmallDecimals();
    return c;
  });
}

// Halves at the last written digit, k + 0.5 units, as the nearest double and
// its neighbours a few steps either side: the raise decides these.
TEST_F(FixedFormatRandom, NearRoundingBoundaries) {
  Run(30000, [&] {
    const int d = rng_() % 8 == 0 ? static_cast<int>(rng_() % 6) + 7 : SmallDecimals();
    const double unit = std::pow(10.0, d + 1);
    const std::uint64_t limits[] = {1000, 1000000, 1000000000, (std::uint64_t{1} << 53) / 10};
    const std::uint64_t k = rng_() % limits[rng_() % std::size(limits)];
    double x = static_cast<double>(k * 10 + 5) / unit;
    for (int step = static_cast<int>(rng_() % 7) - 3; step != 0; step += step > 0 ? -1 : 1) {
      x = std::nextafter(x, step > 0 ? INFINITY : 0.0);
    }
    return Case{RandomSign(x), AnyWidth(), d};
  });
}

// Fractions a few steps below a whole number, where rounding carries into the
// integer part (and with many decimals the raise alone passes the whole).
TEST_F(FixedFormatRandom, JustBelowWholeNumbers) {
  Run(5000, [&] {
    const std::uint64_t limits[] = {2, 1000, std::uint64_t{1} << 40, std::uint64_t{1} << 53};
    double x = static_cast<double>(1 + rng_() % limits[rng_() % std::size(limits)]);
    for (int step = 1 + static_cast<int>(rng_() % 4); step > 0; --step) x = std::nextafter(x, 0.0);
    return Case{RandomSign(x), AnyWidth(), AnyDecimals()};
  });
}

TEST_F(FixedFormatRandom, TinyAndSubnormalFractionsWithManyDecimals) {
  Run(200, [&] {
    const auto m = static_cast<double>(rng_() >> (11 + rng_() % 53));
    const int e = -static_cast<int>(rng_() % 1075);
    static constexpr int kDecimals[] = {3, 20, 300, 700, 1100};
    return Case{RandomSign(std::ldexp(m, e)), 0, kDecimals[rng_() % std::size(kDecimals)]};
  });
}

// Fields far wider than the tables'.
TEST(FixedFormat, WideFieldsMatchTheReference) {
  std::mt19937_64 rng(23);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 70);
    const int width = 40 + static_cast<int>(rng() % 30);
    const int decimals = static_cast<int>(rng() % 11);
    const double signed_x = rng() % 2 == 0 ? x : -x;
    ASSERT_EQ(FormatFixed(signed_x, width, decimals), test::ReferenceFixed(signed_x, width, decimals))
        << signed_x << " width " << width << ", " << decimals << " decimals";
  }
}

}  // namespace
}  // namespace kelvaro
