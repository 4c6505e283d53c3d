#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "convert/number_text.h"
#include "convert/record_layout.h"
#include "convert/text_encoding.h"

namespace kelvaro {

// The three steps one record takes from the source to the CSV table. The
// window's passes and the command line's single pass are both built from them.

// One record of the source: a name and the eight numbers after it. The views
// point into the line the record was read from.
struct SourceRecord {
  std::string_view name;  // the text before the numbers, trimmed; never empty
  std::array<ScannedNumber, kNumberCount> numbers;
};

// Reads one source line (without its line end) into `record`. Tokens are
// separated by blank bytes (code 32 or less); the last eight are the numbers
// and everything before them, trimmed, is the name, whatever it holds.
// Returns false for a blank line, which holds no record.
//
// Raises IoError kInvalidInput "Invalid input" carrying `line_number` and its
// RecordFault when the line has fewer than eight tokens, one of the last
// eight is no number (a decimal comma, a word, a value beyond the range of a
// double, a run of more than kMaxTokenLength bytes), two of them, or the
// first of them and the name, have blank bytes but no space between them
// (columns are split at spaces, so a tab between two columns would join them
// into one), or nothing stands before the eight numbers (a record needs a
// name), or the name holds kNumberCount numbers in a row (a record whose line
// break was lost, before the next record: kMergedRecords).
//   "P1 123 45 30 105.234 1.5 90 12 10" -> name "P1", numbers 123 ... 10
//   "1014 65 30 7 34.713 1.600 94 6"    -> kNoName (a number is missing)
//   "P1 1 2 3 4 5 6 7"                  -> kTooFewNumbers, token "P1", number 1
//   "P1 1 2 3 4 12,5 6 7 8"             -> kDecimalComma, token "12,5", number 5
//   "1 2 3 4 5 6 7 8 9 P2 1 2 3 4 5 6 7 8" -> kMergedRecords
bool ReadSourceRecord(std::string_view line, std::size_t line_number, SourceRecord& record);

// Appends the record's line of the normalized table, without a line end: the
// name cut to kNameWidth characters (bytes for a single-byte source) and
// padded with spaces to as many, then each number right-aligned at its
// normalized width and decimals (kNumberFields), nothing between the fields.
// A value wider than its field is written in full and touches its neighbour.
//   "P1       123 45 30   105.234  1.500  90 12 10"
void AppendNormalizedLine(const SourceRecord& record, TextEncoding encoding, std::string& out);

// Reads a line of the normalized table and appends its line of the CSV table,
// without a line end: the name field as it stands (quoted, inner quotes
// doubled, when it holds the separator or a quote), then each number at its
// table width and decimals, the fields separated by `format.separator` and
// the decimals marked by `format.decimal_mark`.
//   "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10"
//
// The name field is the first kNameWidth characters; the eight numbers follow
// as ReadSourceRecord reads them, each after a space but the first. A value
// that filled its normalized field joined its neighbour: IoError kInvalidInput carrying
// `line_number`.
void AppendTableLine(std::string_view normalized_line, std::size_t line_number, TextEncoding encoding,
                     const TableFormat& format, std::string& out);

// The most bytes WriteCopiedTableLine writes.
inline constexpr std::size_t kMaxCopiedTableLine = 256;

// The precondition of WriteCopiedTableLine, the one fast path that reads past
// what it copies: it moves a record's name and each of its numbers as one
// block of a fixed size (32 and 16 bytes at most), since a move of a fixed
// size costs far less than a call of memcpy of a few bytes, and a block may
// take bytes past the field's end. So the line the record was read from must
// be followed by this many bytes that may be read, as SourceLines gives its
// lines (SourceLines::kLinePadding is this); later bytes of the line
// overwrite what a block brought along.
inline constexpr std::size_t kFieldMoveReach = 32;

// The record's table line and its CR LF, straight from the record, for the
// usual record whose numbers are all plain decimals that both tables copy
// (CopiedDecimalLength) and whose name needs no quotes: the same bytes as
// AppendNormalizedLine followed by AppendTableLine, without the normalized
// line in between. Writes at most kMaxCopiedTableLine bytes at `out` and
// returns their end; returns nullptr, having written nothing, for any other
// record, which then takes those two steps. Defining
// KELVARO_PLAIN_TABLE_LINES (or KELVARO_PLAIN_NUMBER_FIELDS, which copies no
// field) makes it always return nullptr, for the benchmark's measure of what
// it gains.
//
// The record must have been read from a line followed by kFieldMoveReach
// readable bytes. Defining KELVARO_PLAIN_FIELD_MOVES copies exactly the
// fields' bytes instead of blocks.
char* WriteCopiedTableLine(const SourceRecord& record, TextEncoding encoding, const TableFormat& format, char* out);

}  // namespace kelvaro
