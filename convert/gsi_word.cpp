#include "convert/gsi_word.h"

#include "convert/io_error.h"
#include "convert/number_text.h"

namespace kelvaro {

namespace {

constexpr std::size_t kHeadLength = 7;  // the word index, the information and the sign
constexpr std::size_t kGsi8Data = 8;
constexpr std::size_t kGsi16Data = 16;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the words of `block` begin, after blanks and a GSI-16 block's "*",
// and how long their data is.
std::size_t WordsStart(std::string_view block, std::size_t& data_length) {
  std::size_t pos = 0;
  while (pos < block.size() && IsBlank(block[pos])) ++pos;
  data_length = kGsi8Data;
  if (pos < block.size() && block[pos] == '*') {
    data_length = kGsi16Data;
    ++pos;
  }
  return pos;
}

// `token` read as a word whose data is `data_length` bytes; false when it is none.
bool ReadWord(std::string_view token, std::size_t data_length, GsiWord& word) {
  if (token.size() != kHeadLength + data_length || !IsDigit(token[0]) || !IsDigit(token[1])) return false;
  if (token[6] != '+' && token[6] != '-') return false;
  word.index = (token[0] - '0') * 10 + (token[1] - '0');
  word.info = token.substr(2, 4);
  word.negative = token[6] == '-';
  word.data = token.substr(kHeadLength);
  word.text = token;
  return true;
}

// The run of bytes from `pos` to the next blank byte; advances `pos` past it.
std::string_view TakeRun(std::string_view block, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < block.size() && !IsBlank(block[pos])) ++pos;
  return block.substr(start, pos - start);
}

}  // namespace

GsiBlockReader::GsiBlockReader(std::string_view block) : block_(block) { pos_ = WordsStart(block, data_length_); }

bool GsiBlockReader::Next(GsiWord& word, std::size_t line_number) {
  while (pos_ < block_.size() && IsBlank(block_[pos_])) ++pos_;
  if (pos_ == block_.size()) return false;
  const std::string_view token = TakeRun(block_, pos_);
  if (!ReadWord(token, data_length_, word)) RaiseInvalidInput(line_number, RecordFault::kGsiMalformedWord, token);
  return true;
}

bool BeginsWithGsiWord(std::string_view line) {
  std::size_t data_length = 0;
  std::size_t pos = WordsStart(line, data_length);
  GsiWord word;
  return ReadWord(TakeRun(line, pos), data_length, word);
}

}  // namespace kelvaro
