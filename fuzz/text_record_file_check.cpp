// The text record layer against a plain reading of the same bytes in memory.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/fixed_format.h"
#include "convert/io_error.h"
#include "convert/number_text.h"
#include "convert/text_record_file.h"
#include "fuzz/byte_source.h"
#include "fuzz/checks.h"
#include "fuzz/number_oracle.h"
#include "fuzz/scratch_folder.h"

namespace kelvaro::fuzz {

namespace {

constexpr char kEndOfInput = 26;

bool IsLineStop(char c) { return c == '\r' || c == '\n' || c == kEndOfInput; }

// The reading rules of the record layer written out the simplest way, over
// bytes held in memory.
class PlainReader {
 public:
  explicit PlainReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size() || bytes_[pos_] == kEndOfInput; }

  // The stop byte is left unread, so another call at a line end returns an empty string until
  // SkipLine moves on. A limit of npos reads the whole rest of the line.
  std::string ReadUpTo(std::size_t limit) {
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && pos_ - start < limit && !IsLineStop(bytes_[pos_])) ++pos_;
    return std::string(bytes_.substr(start, pos_ - start));
  }

  // Takes one byte and calls itself until a line end is passed, counting CR LF as one: from the
  // start of "ab\r\nc" it stops at the c. The end byte is left in place, so AtEnd still sees it.
  void SkipLine() {
    if (pos_ >= bytes_.size() || bytes_[pos_] == kEndOfInput) return;
    const char c = bytes_[pos_++];
    if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    if (c == '\r' || c == '\n') return;
    SkipLine();
  }

  // The token ReadNumber converts; `at_end` when only blank bytes were left.
  std::string NextNumberToken(bool& at_end) {
    at_end = false;
    // With nothing left even before blanks are skipped, at_end stays false and the token is empty,
    // which RunStep treats differently from blanks up to the end.
    if (AtEnd()) return {};
    while (pos_ < bytes_.size() && IsBlank(bytes_[pos_]) && bytes_[pos_] != kEndOfInput) ++pos_;
    if (AtEnd()) {
      at_end = true;
      return {};
    }
    // A token longer than kMaxTokenLength is cut there and its rest stays for the next read.
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && pos_ - start < kMaxTokenLength && !IsBlank(bytes_[pos_])) ++pos_;
    return std::string(bytes_.substr(start, pos_ - start));
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

enum class Op { kAtEnd, kReadLine, kReadField, kSkipLine, kReadNumber, kReadRecordLine };
// Must equal the number of enumerators in Op, since a byte modulo this is cast to Op.
constexpr int kOpCount = 6;

const char* NameOf(Op op) {
  switch (op) {
    case Op::kAtEnd: return "AtEnd";
    case Op::kReadLine: return "ReadLine";
    case Op::kReadField: return "ReadField";
    case Op::kSkipLine: return "SkipLine";
    case Op::kReadNumber: return "ReadNumber";
    case Op::kReadRecordLine: return "ReadRecordLine";
  }
  return "?";
}

struct Step {
  Op op;
  std::size_t field_width;  // for ReadField
};

// The records take the numbers of a line with ScanNumber; it must agree with
// ParseNumber, and that with strtod. A field copied from a number's text must
// be what formatting its value writes.
void CheckNumbersOfLine(std::string_view line, const std::string& where) {
  // NextToken moves token_pos on; an empty token means the line has no more.
  for (std::size_t token_pos = 0;;) {
    const std::string_view token = NextToken(line, token_pos);
    if (token.empty()) return;
    double expected = 0.0;
    const bool number = ParseNumber(token, expected);
    // Checked against strtod first, so that expected can then serve as the measure for ScanNumber.
    CheckNumberAgainstStrtod(token, number, expected);
    ScannedNumber scanned;
    Require(ScanNumber(token, scanned) == number, where + ": ScanNumber and ParseNumber disagree on " + Printable(token));
    if (!number) continue;
    const double value = scanned.value();
    Require(value == expected && std::signbit(value) == std::signbit(expected),
            where + ": ScanNumber read " + Printable(token) + " otherwise");
    for (const int decimals : {0, 3}) {
      char field[kMaxPlainDecimalField];
      const char* const end = WritePlainDecimal(field, scanned.plain, 10, decimals);
      // Null means no field was written, so there is nothing to compare.
      if (end == nullptr) continue;
      const std::string copied(field, static_cast<std::size_t>(end - field));
      Require(copied == FormatFixed(value, 10, decimals),
              where + ": the field copied from " + Printable(token) + " is " + Printable(copied));
    }
  }
}

void CompareLines(std::string_view found, const std::string& expected, const std::string& where) {
  Require(found == expected, where + " returned " + Printable(found) + ", expected " + Printable(expected));
  CheckNumbersOfLine(found, where);
}

void RunStep(const Step& step, TextRecordFile& file, PlainReader& plain, const std::string& where) {
  switch (step.op) {
    case Op::kAtEnd:
      Require(file.AtEnd() == plain.AtEnd(), where + " says " + (plain.AtEnd() ? "false" : "true"));
      return;
    case Op::kReadLine:
      CompareLines(file.ReadLine(), plain.ReadUpTo(std::string::npos), where);
      return;
    case Op::kReadField: {
      const std::string field = file.ReadField(step.field_width);
      Require(field.size() <= step.field_width, where + " returned more than its width");
      CompareLines(field, plain.ReadUpTo(step.field_width), where);
      return;
    }
    case Op::kReadRecordLine: {
      // ReadRecordLine returns the text and passes the line end in one call; the plain reader
      // needs two, in this order.
      const std::string expected = plain.ReadUpTo(std::string::npos);
      plain.SkipLine();
      CompareLines(file.ReadRecordLine(), expected, where);
      return;
    }
    case Op::kSkipLine:
      // Nothing is returned to compare; a difference in position shows in the steps that follow.
      file.SkipLine();
      plain.SkipLine();
      return;
    case Op::kReadNumber: {
      bool at_end = false;
      const std::string token = plain.NextNumberToken(at_end);
      double expected = 0.0;
      // Blanks up to the end count as a number, so ReadNumber must return the 0.0 set above, while
      // an empty token must make it raise kInvalidInput.
      const bool number = at_end || ParseNumber(token, expected);
      if (!at_end) CheckNumberAgainstStrtod(token, number, expected);
      try {
        const double value = file.ReadNumber();
        Require(number, where + " read " + std::to_string(value) + " from " + Printable(token));
        Require(value == expected && std::signbit(value) == std::signbit(expected),
                where + " read the wrong value from " + Printable(token));
      } catch (const IoError& e) {
        // The plain reader has already passed the token, so later steps also show whether
        // ReadNumber did before it raised.
        Require(!number, where + " raised " + e.what() + " on " + Printable(token));
        Require(e.code() == kInvalidInput, where + " raised code " + std::to_string(e.code()));
      }
      return;
    }
  }
}

}  // namespace

// Both readers get the same content and take the same steps, so a position that drifts in one step
// is caught by a later one. The choices are drawn first and what is left of the input becomes file
// content.
void CheckTextRecordFile(std::string_view bytes) {
  ByteSource choices(bytes);
  // In one run of four, a first line of spaces long enough that the rest of
  // the file starts just before the reader's buffer runs out, so that lines,
  // CR LF pairs and tokens are split across two refills.
  const std::uint8_t layout = choices.TakeByte();
  std::vector<Step> steps(static_cast<std::size_t>(choices.TakeInRange(0, 63)));
  for (Step& step : steps) {
    const std::uint8_t kind = choices.TakeByte();
    step.op = static_cast<Op>(kind % kOpCount);
    // Kinds up to 191 give widths 0 to 11, higher ones 1048576. Kind 92 is ReadField (92 % 6 = 2)
    // with width 15 % 12 = 3; kind 200 is ReadField with the large width.
    step.field_width = kind / kOpCount < 32 ? kind / kOpCount % 12 : std::size_t{1} << 20;
  }
  std::string content;
  // Leaves 0 to 63 bytes of one buffer after the first line: layout 3 gives kBufferSize - 1
  // spaces, which the line feed fills up exactly, and layout 7 one space less.
  if ((layout & 3) == 3) content.assign(TextRecordFile::kBufferSize - 1 - (layout >> 2), ' ').push_back('\n');
  content += choices.Rest();

  const std::string path = ScratchPath("records");
  WriteScratchFile(path, content);
  TextRecordFile file(path);
  file.OpenForReading();
  PlainReader plain(content);

  std::size_t index = 0;
  for (const Step& step : steps) {
    RunStep(step, file, plain, std::string(NameOf(step.op)) + " #" + std::to_string(index++));
  }
  // Then every line to the end, as the passes read.
  while (!plain.AtEnd()) {
    Require(!file.AtEnd(), "AtEnd before the end, after step #" + std::to_string(index));
    // The plain reader is not at its end here, so each pass takes at least one byte and the loop
    // finishes.
    RunStep({Op::kReadRecordLine, 0}, file, plain, "ReadRecordLine at the end #" + std::to_string(index++));
  }
  Require(file.AtEnd(), "not at the end after the last line");
  file.Close();
}

}  // namespace kelvaro::fuzz
