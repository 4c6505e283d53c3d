#include "convert/fixed_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace kelvaro {
namespace {

// An unsigned 128-bit integer, with only what the fast rounding path needs,
// written with 64-bit halves so that every compiler builds it the same way.
struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

// a * b in full.
Uint128 Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFFu, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFFu) + (low_high & 0xFFFFFFFFu);
  return {a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFFu)};
}

Uint128 Add(Uint128 a, Uint128 b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

// 2^bit, for bit below 128.
Uint128 PowerOfTwo(std::size_t bit) {
  return bit < 64 ? Uint128{0, std::uint64_t{1} << bit} : Uint128{std::uint64_t{1} << (bit - 64), 0};
}

// The low 64 bits of v >> bits, for bits from 1 to 127.
std::uint64_t ShiftRightLow(Uint128 v, std::size_t bits) {
  if (bits >= 64) return v.high >> (bits - 64);
  return (v.low >> bits) | (v.high << (64 - bits));
}

// Every finite double is m * 2^e with an integer m < 2^53. With k = s + 52 for
// a fraction fm * 2^-s, the rounded digits after the point are exactly
//   N = floor((fm * (2^52 + 1) * 10^d + 2^(k-1)) / 2^k),
// which is floor(f * (1 + 2^-52) * 10^d + 1/2) without any rounding error.
// The fast path cancels 2^d against 2^k and works with 5^d: for d <= 9 the
// numerator stays below 2^126 and fits into 128 bits.
constexpr int kFastMaxDecimals = 9;

constexpr std::uint64_t kPow5[kFastMaxDecimals + 1] = {
    1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
constexpr std::uint64_t kPow10[kFastMaxDecimals + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

struct Decomposed {
  std::uint64_t m = 0;  // the significand, m < 2^53
  int e = 0;            // the binary exponent: |x| = m * 2^e
};

Decomposed Decompose(std::uint64_t bits) {
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  Decomposed d;
  d.m = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) {
    d.e = -1074;
  } else {
    d.m |= std::uint64_t{1} << 52;
    d.e = biased - 1075;
  }
  return d;
}

// Unsigned integer of any size, little-endian 32-bit limbs without leading
// zero limbs. Only what the exact rounding of huge integers, tiny fractions
// and long digit strings needs.
class BigUnsigned {
 public:
  explicit BigUnsigned(Uint128 v) {
    for (const std::uint64_t half : {v.low, v.high}) {
      limbs_.push_back(static_cast<std::uint32_t>(half));
      limbs_.push_back(static_cast<std::uint32_t>(half >> 32));
    }
    Trim();
  }

  bool IsZero() const { return limbs_.empty(); }

  void MulSmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  void MulPow5(int exponent) {
    constexpr std::uint32_t kPow5_13 = 1220703125;  // the largest power of 5 below 2^32
    for (; exponent >= 13; exponent -= 13) MulSmall(kPow5_13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    MulSmall(rest);
  }

  void AddPowerOfTwo(std::size_t bit) {
    std::size_t i = bit / 32;
    if (limbs_.size() <= i) limbs_.resize(i + 1, 0);
    std::uint64_t carry = std::uint64_t{1} << (bit % 32);
    for (; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const std::uint64_t t = std::uint64_t{limbs_[i]} + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }

  void ShiftLeft(std::size_t bits) {
    if (IsZero()) return;
    const std::size_t whole = bits / 32;
    const unsigned part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (auto& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
  }

  void ShiftRight(std::size_t bits) {
    const std::size_t whole = bits / 32;
    if (whole >= limbs_.size()) {
      limbs_.clear();
      return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
    const unsigned part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
      for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0;
        limbs_[i] = (limbs_[i] >> part) | high;
      }
    }
    Trim();
  }

  // Decimal digits without leading zeros; "0" for zero. Destroys the value.
  std::string TakeDecimal() {
    constexpr std::uint32_t kChunk = 1000000000;
    std::vector<std::uint32_t> chunks;  // base 10^9, least significant first
    while (!IsZero()) {
      std::uint64_t rest = 0;
      for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint64_t t = (rest << 32) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(t / kChunk);
        rest = t % kChunk;
      }
      Trim();
      chunks.push_back(static_cast<std::uint32_t>(rest));
    }
    if (chunks.empty()) return "0";
    std::string text = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
      const std::string part = std::to_string(chunks[i]);
      text.append(9 - part.size(), '0');
      text += part;
    }
    return text;
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// Writes sign, integer digits and `decimals` fraction digits right-aligned in width.
void Emit(std::string& out, bool negative, std::string_view integer_digits,
          std::string_view fraction_digits, std::size_t decimals, std::size_t width) {
  std::size_t length = (negative ? 1 : 0) + integer_digits.size();
  if (decimals > 0) length += 1 + decimals;
  if (width > length) out.append(width - length, ' ');
  if (negative) out += '-';
  out += integer_digits;
  if (decimals > 0) {
    out += '.';
    out.append(decimals - fraction_digits.size(), '0');
    out += fraction_digits;
  }
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` digits of v, leading zeros included, before `end`,
// two at a time; returns where they start.
char* WriteDigitsBefore(char* end, std::uint32_t v, std::size_t count) {
  for (; count >= 2; count -= 2, v /= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
  }
  if (count == 1) *--end = static_cast<char>('0' + v % 10);
  return end;
}

// Writes the digits of v without leading zeros before `end`; returns where they start.
char* WriteIntegerBefore(char* end, std::uint64_t v) {
  for (; v >= 100; v /= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// EmitSmall's rare cases: an integral value asked for many decimals, or a very wide field.
void EmitWide(std::string& out, bool negative, std::uint64_t integer, std::uint32_t fraction,
              std::size_t decimals, std::size_t width) {
  char integer_text[24];
  const auto integer_end = std::to_chars(integer_text, integer_text + sizeof integer_text, integer).ptr;
  const auto fraction_text = decimals > 0 ? std::to_string(fraction) : std::string();
  Emit(out, negative, std::string_view(integer_text, static_cast<std::size_t>(integer_end - integer_text)),
       fraction_text, decimals, width);
}

// Formats the whole field, padding included, right to left in a buffer of its
// own and appends it at once: the path of every measurement value.
void EmitSmall(std::string& out, bool negative, std::uint64_t integer, std::uint32_t fraction,
               std::size_t decimals, std::size_t width) {
  constexpr std::size_t kMaxWidth = 48;
  if (decimals > kFastMaxDecimals || width > kMaxWidth) {
    EmitWide(out, negative, integer, fraction, decimals, width);
    return;
  }
  // Room for the widest field and for the eight-byte stores of the padding.
  char text[kMaxWidth + 8];
  char* const end = text + sizeof text;
  char* p = end;
  if (decimals > 0) {
    p = WriteDigitsBefore(p, fraction, decimals);
    *--p = '.';
  }
  p = WriteIntegerBefore(p, integer);
  if (negative) *--p = '-';
  const auto length = static_cast<std::size_t>(end - p);
  if (length < width) {
    const char* const start = end - width;
    for (char* q = p; q > start; q -= 8) std::memcpy(q - 8, "        ", 8);
    p = end - width;
  }
  out.append(p, static_cast<std::size_t>(end - p));
}

// An integer of 65 bits or more: there is no fraction to round.
void EmitHugeInteger(std::string& out, bool negative, Decomposed v, std::size_t decimals,
                     std::size_t width) {
  BigUnsigned integer(Uint128{0, v.m});
  integer.ShiftLeft(static_cast<std::size_t>(v.e));
  Emit(out, negative, integer.TakeDecimal(), {}, decimals, width);
}

// A fraction fm * 2^-s rounded to more decimals than 128 bits can carry.
void EmitLongFraction(std::string& out, bool negative, std::uint64_t integer, std::uint64_t fm, int s,
                      std::size_t decimals, std::size_t width) {
  BigUnsigned n(Multiply(fm, (std::uint64_t{1} << 52) + 1));
  n.MulPow5(static_cast<int>(decimals));
  const std::size_t k = static_cast<std::size_t>(s) + 52;
  if (decimals >= k) {
    n.ShiftLeft(decimals - k);  // exact: adding 1/2 and flooring changes nothing
  } else {
    n.AddPowerOfTwo(k - decimals - 1);
    n.ShiftRight(k - decimals);
  }
  std::string digits = n.TakeDecimal();
  // The raise can lift a fraction just below 1 to 1 or, with very many
  // decimals, just above it; the part above 1 carries into the integer.
  if (digits.size() > decimals && digits != "0") {
    ++integer;
    digits.erase(0, 1);
  }
  char integer_text[24];
  const auto integer_end = std::to_chars(integer_text, integer_text + sizeof integer_text, integer).ptr;
  Emit(out, negative, std::string_view(integer_text, static_cast<std::size_t>(integer_end - integer_text)),
       digits, decimals, width);
}

// Infinities and NaN by name; false for a finite x.
bool EmitNonFinite(std::string& out, std::uint64_t bits, bool negative, std::size_t width) {
  if (((bits >> 52) & 0x7ff) != 0x7ff) return false;
  const bool is_nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
  Emit(out, false, is_nan ? "Nan" : (negative ? "-Inf" : "Inf"), {}, 0, width);
  return true;
}

}  // namespace

void AppendFixedExact(std::string& out, double x, int width, int decimals) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t d = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  const bool negative = x < 0;
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  if (EmitNonFinite(out, bits, negative, w)) return;
  const Decomposed v = Decompose(bits);
  if (v.e >= 0) {
    EmitHugeInteger(out, negative, v, d, w);
    return;
  }
  const int s = -v.e;
  const std::uint64_t integer = s >= 64 ? 0 : v.m >> s;
  const std::uint64_t fm = s >= 64 ? v.m : v.m & ((std::uint64_t{1} << s) - 1);
  EmitLongFraction(out, negative, integer, fm, s, d, w);
}

void AppendFixed(std::string& out, double x, int width, int decimals) {
#ifdef KELVARO_PLAIN_FIXED_FORMAT
  AppendFixedExact(out, x, width, decimals);
  return;
#endif
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t d = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  const bool negative = x < 0;
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  if (EmitNonFinite(out, bits, negative, w)) return;

  // Every path but the rare ones below ends in the one EmitSmall call at the
  // end, which the compiler can then inline.
  const Decomposed v = Decompose(bits);
  std::uint64_t integer = 0;
  std::uint64_t n = 0;  // the rounded fraction digits
  if (v.e >= 0) {
    if (v.e > 11) {
      EmitHugeInteger(out, negative, v, d, w);
      return;
    }
    integer = v.m << v.e;
  } else {
    const int s = -v.e;
    integer = s >= 64 ? 0 : v.m >> s;
    const std::uint64_t fm = s >= 64 ? v.m : v.m & ((std::uint64_t{1} << s) - 1);
    if (fm != 0 && d > kFastMaxDecimals) {
      EmitLongFraction(out, negative, integer, fm, s, d, w);
      return;
    }
    const std::size_t shift = static_cast<std::size_t>(s) + 52 - d;  // k - d, at least 44
    // The product stays below 2^126: from shift 128 on it cannot reach 1/2, so N is 0.
    if (fm != 0 && shift < 128) {
      // fm * (2^52 + 1) < 2^105 times 5^d < 2^21: the high half of the
      // first product times 5^d stays within 64 bits.
      const Uint128 raised = Multiply(fm, (std::uint64_t{1} << 52) + 1);
      Uint128 numerator = Multiply(raised.low, kPow5[d]);
      numerator.high += raised.high * kPow5[d];
      numerator = Add(numerator, PowerOfTwo(shift - 1));
      n = ShiftRightLow(numerator, shift);
      if (n >= kPow10[d]) {
        ++integer;
        n -= kPow10[d];
      }
    }
  }
  EmitSmall(out, negative, integer, static_cast<std::uint32_t>(n), d, w);
}

// Why copying is exact. The text stands for a decimal D with k <= d decimals
// (d = `decimals`) and i integer digits, |D| < 10^i, and x is D correctly
// rounded: x = D + e with |e| <= |D| * 2^-53, so |e| * 10^d < 10^(i+d) * 2^-53,
// which is below 0.12 when i + d <= 15. A whole D is below 2^53 and so x = D.
// Otherwise D's fraction F lies at least 10^-d from a whole number, farther
// than |e|, so x has D's integer part and the fraction F + e, where F * 10^d is
// a whole number J; the rounding takes floor(J + e * 10^d + (F + e) * 10^d *
// 2^-52 + 1/2), and 0.12 + 10^14 * 2^-52 < 1/2 makes it J. x is negative
// exactly when the text has "-", a plain decimal being no negative zero.
char* WritePlainDecimal(char* out, const PlainDecimal& text, int width, int decimals) {
#ifdef KELVARO_PLAIN_NUMBER_FIELDS
  return nullptr;
#endif
  const int zeros = decimals - text.decimals;
  // The text is at most 21 bytes and the rule keeps the zeros few, so the
  // field fits kMaxPlainDecimalField whenever the width does.
  if (text.text.empty() || zeros < 0 || text.integer_digits + decimals > 15 ||
      width > static_cast<int>(kMaxPlainDecimalField)) {
    return nullptr;
  }
  const std::size_t point = text.decimals == 0 && decimals > 0 ? 1 : 0;
  const std::size_t length = text.text.size() + point + static_cast<std::size_t>(zeros);
  const std::size_t padding = width > static_cast<int>(length) ? static_cast<std::size_t>(width) - length : 0;
  std::memset(out, ' ', kMaxPlainDecimalField);  // of a fixed size: a few stores
  char* p = out + padding;
  for (const char c : text.text) *p++ = c;
  if (point != 0) *p++ = '.';
  for (int i = 0; i < zeros; ++i) *p++ = '0';
  return p;
}

std::string FormatFixed(double x, int width, int decimals) {
  std::string out;
  AppendFixed(out, x, width, decimals);
  return out;
}

}  // namespace kelvaro
