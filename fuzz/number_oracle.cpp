/*
 * Judges a number parser by comparing its verdict and value with strtod, and makes raw bytes
 * readable for the failure messages. A token is first sorted by its bytes: an empty one or one
 * with a foreign byte must have been refused, and only the others reach strtod. There the verdicts
 * are compared before the values.
 */
#include "fuzz/number_oracle.h"

#include <locale.h>
#include <stdlib.h>  // strtod_l, _strtod_l

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fuzz/checks.h"

namespace kelvaro::fuzz {

namespace {

// strtod in the C locale, whatever the process's locale.
#ifdef _WIN32
double StrtodC(const char* text, char** end) {
  static const _locale_t c = ::_create_locale(LC_ALL, "C");
  return ::_strtod_l(text, end, c);
}
#else
double StrtodC(const char* text, char** end) {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  return ::strtod_l(text, end, c);
}
#endif

// == takes 0.0 and -0.0 for equal, so the sign bit is compared too.
bool SameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

}  // namespace

std::string Printable(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // A backslash is escaped as well, so a literal \x41 in the input cannot be mistaken for an
    // escaped byte.
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  if (bytes.size() > limit) out += "...(" + std::to_string(bytes.size()) + " bytes)";
  return "[" + out + "]";
}

void CheckNumberAgainstStrtod(std::string_view token, bool accepted, double value) {
  const bool grammar_bytes_only =
      !token.empty() && token.find_first_not_of("0123456789+-.eE") == std::string_view::npos;
  if (!grammar_bytes_only) {
    Require(!accepted, "ParseNumber took " + Printable(token) + ", which holds a byte outside the grammar");
    return;
  }
  const std::string text(token);
  char* end = nullptr;
  const double expected = StrtodC(text.c_str(), &end);
  // strtod stops after the 1 of "1e", so that is not taken whole; 1e999 is, but comes back
  // infinite and must be refused.
  const bool whole = end == text.c_str() + text.size();
  const bool is_number = whole && std::isfinite(expected);
  Require(accepted == is_number, "ParseNumber " + std::string(accepted ? "took " : "refused ") + Printable(token) +
                                     ", strtod " + (whole ? "takes it whole" : "does not take it whole") +
                                     (whole && !std::isfinite(expected) ? " beyond a double" : ""));
  if (accepted) {
    char message[160];
    std::snprintf(message, sizeof message, " read as %.17g, strtod gives %.17g", value, expected);
    Require(SameDouble(value, expected), Printable(token) + message);
  }
}

}  // namespace kelvaro::fuzz
