/*
 * Tells UTF-8 from single-byte text and measures text in characters. Utf8Check keeps a sequence's
 * state between Feed calls, so a source may be fed in pieces cut anywhere; FirstCharacterJudge
 * drives it byte by byte until the first non-ASCII character settles the matter. The counting
 * functions only step over continuation bytes and don't check that the text is well-formed.
 */
#include "convert/text_encoding.h"

#include "convert/line_breaks.h"

namespace kelvaro {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void Utf8Check::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end && valid_) {
    // Between sequences, ASCII is skipped as a whole run.
    if (pending_ == 0) {
      p = FindNonAscii(p, end);
      if (p == end) return;
    }
    const auto byte = static_cast<unsigned char>(*p++);
    if (pending_ > 0) {
      if (!IsContinuation(byte)) {
        valid_ = false;
        return;
      }
      code_ = (code_ << 6) | (byte & 0x3Fu);
      if (--pending_ == 0) {
        // Judged once the sequence is complete: E2 82 AC builds 0x2, 0x82, 0x20AC, which passes
        // the minimum of 0x800. C0 80 gives 0, below 0x80, and is refused as overlong; ED A0 80
        // gives 0xD800, a surrogate.
        valid_ = code_ >= smallest_ && code_ <= 0x10FFFF && (code_ < 0xD800 || code_ > 0xDFFF);
      }
    } else if (byte >= 0x80) {
      if ((byte & 0xE0) == 0xC0) {
        pending_ = 1, code_ = byte & 0x1Fu, smallest_ = 0x80;
      } else if ((byte & 0xF0) == 0xE0) {
        pending_ = 2, code_ = byte & 0x0Fu, smallest_ = 0x800;
      } else if ((byte & 0xF8) == 0xF0) {
        pending_ = 3, code_ = byte & 0x07u, smallest_ = 0x10000;
      } else {
        // A continuation byte with no lead before it, or a byte from F8 up, begins no sequence.
        valid_ = false;
      }
    }
  }
}

bool Utf8Check::FeedText(std::string_view bytes) {
  if (text_ended_) return false;
  const std::string_view text = TextBeforeEnd(bytes);
  Feed(text);
  // A shorter text means a Ctrl-Z was met; later pieces are then ignored, whatever they hold.
  text_ended_ = text.size() != bytes.size();
  return !text_ended_;
}

void FirstCharacterJudge::Feed(std::string_view bytes) {
  if (judged_) return;
  const std::string_view text = TextBeforeEnd(bytes);
  const char* p = text.data();
  const char* const end = p + text.size();
  // Within a character begun in an earlier piece nothing may be skipped: an ASCII byte there
  // breaks the sequence and must reach the check.
  if (check_.BetweenCharacters()) p = FindNonAscii(p, end);
  for (; p != end && !judged_; ++p) {
    check_.Feed(std::string_view(p, 1));
    // E9 followed by a space fails here and gives single-byte; C3 A9 completes a character and
    // leaves `encoding_` as it was.
    if (!check_.ValidSoFar()) {
      encoding_ = TextEncoding::kSingleByte;
      judged_ = true;
    } else if (check_.BetweenCharacters()) {
      judged_ = true;
    }
  }
  if (!judged_ && text.size() != bytes.size()) {
    // A Ctrl-Z ended the text, within a character that was then cut short.
    if (!check_.BetweenCharacters()) encoding_ = TextEncoding::kSingleByte;
    judged_ = true;
  }
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its
// code point; 0 when it starts with no such sequence.
std::size_t NextUtf8Character(std::string_view text, char32_t& code) {
  // A result of 0 says nothing of `code`: it is untouched for empty text and may hold a partial
  // value after a broken sequence.
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t smallest = 0;
  code = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= smallest && code <= 0x10FFFF && !surrogate ? length : 0;
}

bool IsValidUtf8(std::string_view bytes) {
  Utf8Check check;
  check.Feed(bytes);
  return check.ValidAtEnd();
}

TextEncoding EncodingOf(std::string_view whole_source) {
  return IsValidUtf8(TextBeforeEnd(whole_source)) ? TextEncoding::kUtf8 : TextEncoding::kSingleByte;
}

// Returns a byte offset that lies before a lead byte or at the end, so no character is split: for
// 61 C3 A9 62 and a count of 2 it is 3.
std::size_t PrefixOfCharacters(std::string_view text, std::size_t count, TextEncoding encoding) {
  if (encoding == TextEncoding::kSingleByte) return count < text.size() ? count : text.size();
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    if (characters == count) return i;
    ++characters;
  }
  return text.size();
}

std::size_t CountCharacters(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::kSingleByte) return text.size();
  std::size_t characters = 0;
  for (const char c : text) characters += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
  return characters;
}

}  // namespace kelvaro
