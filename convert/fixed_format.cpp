#include "convert/fixed_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kelvaro {
namespace {

// Every finite double is m * 2^e with an integer m < 2^53. With k = s + 52 for
// a fraction fm * 2^-s, the rounded digits after the point are exactly
//   N = floor((fm * (2^52 + 1) * 10^d + 2^(k-1)) / 2^k),
// which is floor(f * (1 + 2^-52) * 10^d + 1/2) without any rounding error;
// the big integers below compute it, 10^d as 5^d with 2^d cancelled against 2^k.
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
  explicit BigUnsigned(std::uint64_t v) {
    limbs_ = {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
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

  void Add(std::uint64_t v) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; v != 0 || carry != 0; ++i, v >>= 32) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const std::uint64_t t = std::uint64_t{limbs_[i]} + (v & 0xFFFFFFFFu) + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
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

// A whole number: there is no fraction to round.
void EmitInteger(std::string& out, bool negative, Decomposed v, std::size_t decimals, std::size_t width) {
  BigUnsigned integer(v.m);
  integer.ShiftLeft(static_cast<std::size_t>(v.e));
  Emit(out, negative, integer.TakeDecimal(), {}, decimals, width);
}

// An integer part and a fraction fm * 2^-s, rounded at `decimals`.
void EmitFraction(std::string& out, bool negative, std::uint64_t integer, std::uint64_t fm, int s,
                  std::size_t decimals, std::size_t width) {
  BigUnsigned n(fm);
  n.ShiftLeft(52);
  n.Add(fm);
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

void AppendFixed(std::string& out, double x, int width, int decimals) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t d = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  const bool negative = x < 0;
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  if (EmitNonFinite(out, bits, negative, w)) return;
  const Decomposed v = Decompose(bits);
  if (v.e >= 0) {
    EmitInteger(out, negative, v, d, w);
    return;
  }
  const int s = -v.e;
  const std::uint64_t integer = s >= 64 ? 0 : v.m >> s;
  const std::uint64_t fm = s >= 64 ? v.m : v.m & ((std::uint64_t{1} << s) - 1);
  EmitFraction(out, negative, integer, fm, s, d, w);
}

// Why copying is exact (CopiedDecimalLength). The text stands for a decimal D with k <= d decimals
// (d = `decimals`) and i integer digits, |D| < 10^i, and x is D correctly
// rounded: x = D + e with |e| <= |D| * 2^-53, so |e| * 10^d < 10^(i+d) * 2^-53,
// which is below 0.12 when i + d <= 15. A whole D is below 2^53 and so x = D.
// Otherwise D's fraction F lies at least 10^-d from a whole number, farther
// than |e|, so x has D's integer part and the fraction F + e, where F * 10^d is
// a whole number J; the rounding takes floor(J + e * 10^d + (F + e) * 10^d *
// 2^-52 + 1/2), and 0.12 + 10^14 * 2^-52 < 1/2 makes it J. x is negative
// exactly when the text has "-", a plain decimal being no negative zero.
char* WritePlainDecimal(char* out, const PlainDecimal& text, int width, int decimals) {
  const std::size_t length = CopiedDecimalLength(text, decimals);
  // The text is at most 21 bytes and the rule keeps the zeros few, so the
  // field fits kMaxPlainDecimalField whenever the width does.
  if (length == 0 || width > static_cast<int>(kMaxPlainDecimalField)) return nullptr;
  const std::size_t padding = width > static_cast<int>(length) ? static_cast<std::size_t>(width) - length : 0;
  std::memset(out, ' ', kMaxPlainDecimalField);  // of a fixed size: a few stores
  char* p = out + padding;
  for (const char c : text.text) *p++ = c;
  if (text.decimals == 0 && decimals > 0) *p++ = '.';
  for (int k = text.decimals; k < decimals; ++k) *p++ = '0';
  return p;
}

std::string FormatFixed(double x, int width, int decimals) {
  std::string out;
  AppendFixed(out, x, width, decimals);
  return out;
}

}  // namespace kelvaro
