#pragma once

#include <cstddef>
#include <string_view>

namespace kelvaro {

// How a source's text is read: UTF-8 when all of it is well-formed UTF-8,
// else one byte to a character (the Windows-1251 of older exports). Decided
// once for a whole source, as the panes decide how to show it, on its text:
// the bytes before a Ctrl-Z, which ends it (TextBeforeEnd), since nothing
// after one is read.
enum class TextEncoding { kUtf8, kSingleByte };

// The byte order mark that Notepad puts before a UTF-8 text. It is no part of
// the text: a source's first line, and a pane's text, begin after it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether `bytes` are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at the start of `text`, with
// its code point in `code`; 0 when it starts with no such sequence (or is
// empty). "Ж..." gives 2 and U+0416.
std::size_t NextUtf8Character(std::string_view text, char32_t& code);

// The encoding of a whole source, judged on its text.
TextEncoding EncodingOf(std::string_view whole_source);

// Checks a text for well-formed UTF-8 as it arrives piece by piece; a
// sequence may be split between two pieces.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  // Feeds the next bytes of a source as far as its text goes: up to a Ctrl-Z,
  // after which nothing more is taken. False once the text has ended.
  bool FeedText(std::string_view bytes);
  // Whether everything fed so far is well-formed, a sequence still open at
  // the end of it counting as well-formed.
  bool ValidSoFar() const { return valid_; }
  // Whether the whole text is well-formed, once all of it was fed.
  bool ValidAtEnd() const { return valid_ && pending_ == 0; }
  // Whether the last byte fed ended a character (or was ASCII).
  bool BetweenCharacters() const { return pending_ == 0; }

 private:
  bool valid_ = true;
  bool text_ended_ = false;
  int pending_ = 0;        // continuation bytes still expected
  char32_t code_ = 0;      // the code point being assembled
  char32_t smallest_ = 0;  // the least code point its length may carry
};

// The encoding of a text that is read once, as it arrives (a pipe): judged
// on its first character that is not ASCII, since before it both readings
// give the same bytes. A well-formed UTF-8 sequence there (a byte order mark
// among them) makes it UTF-8; anything else one byte to a character. Nothing
// after a Ctrl-Z is looked at.
class FirstCharacterJudge {
 public:
  void Feed(std::string_view bytes);
  // The judgement, once the first character that is not ASCII was fed whole;
  // until then (a text of ASCII alone) UTF-8, which reads it the same.
  TextEncoding encoding() const { return encoding_; }

 private:
  Utf8Check check_;
  bool judged_ = false;
  TextEncoding encoding_ = TextEncoding::kUtf8;
};

// The number of bytes that the first `count` characters of `text` take (all
// of it when it has fewer). In UTF-8 a character is a byte that is no
// continuation byte (10xxxxxx) with the continuation bytes after it.
std::size_t PrefixOfCharacters(std::string_view text, std::size_t count, TextEncoding encoding);

// The number of characters in `text`, counted as PrefixOfCharacters counts them.
std::size_t CountCharacters(std::string_view text, TextEncoding encoding);

}  // namespace kelvaro
