/*
 * Makes file names and messages fit on one line of error output. Both public functions share one
 * test for control characters and one C spelling of them; a file name also gets shell quotes, a
 * message none.
 */
#include "cli/messages.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kelvaro::cli {

namespace {

bool IsControl(char c) {
  // Where char is signed, a UTF-8 byte above 127 would be negative without the cast and pass for a
  // control character.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

// One control character as C writes it in a string.
std::string ControlEscape(char c) {
  switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    default: {
      char octal[8];
      // Three digits fill an octal escape, so a digit that follows in the text cannot join it.
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(c)));
      return octal;
    }
  }
}

}  // namespace

std::string QuoteFileName(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), IsControl)) return std::string(name);
  std::string quoted;
  bool in_quotes = false;
  for (const char c : name) {
    if (IsControl(c)) {
      if (in_quotes) quoted += '\'';
      in_quotes = false;
      quoted += "$'" + ControlEscape(c) + "'";
      continue;
    }
    if (!in_quotes) quoted += '\'';
    in_quotes = true;
    // Single quotes cannot hold a quote, so the run closes, adds \' and reopens, and in_quotes
    // stays true: it's plus a newline gives 'it'\''s'$'\n'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  if (in_quotes) quoted += '\'';
  return quoted;
}

std::string EscapeControlCharacters(std::string_view message) {
  std::string escaped;
  for (const char c : message) {
    if (IsControl(c)) {
      escaped += ControlEscape(c);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace kelvaro::cli
