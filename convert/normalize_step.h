#pragma once

#include <string>
#include <string_view>

#include "convert/normalized_source.h"
#include "convert/pane_text.h"
#include "convert/workspace.h"

namespace kelvaro {

// The tokens of s between spaces, in reverse order, each followed by one space.
// Bytes before the first space are never copied (the passes prefix every line
// with a space for that reason), k spaces in a row give k - 1 empty tokens, and
// only the space separates: a tab stays inside the token it touches.
//   " P1 123 45 30" -> "30 45 123 P1 "
std::string ReverseWords(std::string_view s);
// The same into `r`, reusing its storage.
void ReverseWords(std::string_view s, std::string& r);

// The normalize passes over the work files of `work`. `pane` holds the source
// text (the left pane after the read step); it is written to the table file,
// which the passes rewrite as the normalized table (AppendNormalizedLine), one
// line per record, empty and blank lines dropped. At the end `pane` holds that
// table, and `learned` the line each record came from and the source's
// encoding, judged on the whole text.
//
// A GSI source (SourceFormatOfText) is read block by block (GsiRecords) into
// the same normalized table. What the reader passed over, and what a record
// probably has wrong (RecordChecks), is told in `learned.warnings`.
//
// A line that is no record raises IoError kInvalidInput naming its source line; the pane
// then shows the records written before it. A source that shows it is no text
// (FindNotTextMark) raises NotTextError once the records before that line are
// written, as the one pass does.
void NormalizeTable(const Workspace& work, PaneText& pane, NormalizedSource& learned);

}  // namespace kelvaro
