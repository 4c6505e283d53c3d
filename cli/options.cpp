/*
 * Turns the command line into an Options value, or throws a UsageError that holds the message to
 * show. One pass sorts the arguments into flags and sources, in any order; the rules that join
 * several of them are checked only after it, once all are known. The help text is kept here too,
 * beside the options it describes.
 */
#include "cli/options.h"

namespace kelvaro::cli {

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool only_files = false;
  for (const std::string& argument : arguments) {
    // A lone "-" is a source, and after "--" so is everything: "-- --xlsx" names a file called
    // --xlsx. An empty argument is kept as a source here, to be refused below with its own
    // message.
    if (only_files || argument.empty() || argument[0] != '-' || argument == "-") {
      options.sources.push_back(argument);
    } else if (argument == "--") {
      only_files = true;
    } else if (argument == "--stdout") {
      options.to_stdout = true;
    } else if (argument == "--decimal-comma") {
      options.decimal_comma = true;
    } else if (argument == "--xlsx") {
      options.xlsx = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw UsageError{"unknown option '" + argument + "'"};
    }
  }
  // Help and version need no source, so they return before the checks; an unknown option has
  // already thrown by then, even beside --help.
  if (options.help || options.version) return options;
  if (options.sources.empty()) throw UsageError{"no source file given"};
  if (options.to_stdout && options.sources.size() > 1) throw UsageError{"--stdout takes one source file"};
  if (options.xlsx && options.decimal_comma) {
    throw UsageError{
        "--decimal-comma does not go with --xlsx: a workbook holds numbers, shown in the spreadsheet's locale"};
  }
  // This looks at the stored text alone, so a "-" given after "--" still means standard input and
  // still needs --stdout.
  for (const std::string& source : options.sources) {
    if (source.empty()) throw UsageError{"a file name is empty: give the path of a source file"};
    if (source == "-" && !options.to_stdout) throw UsageError{"standard input (-) needs --stdout"};
  }
  return options;
}

// The exit statuses told here repeat the constants in main.cpp and must change along with them.
std::string UsageText() {
  return "Usage: kelvaro-convert [--stdout] [--xlsx | --decimal-comma] FILE...\n"
         "Converts total station exports (*.asc) into semicolon-separated tables\n"
         "that a spreadsheet opens directly, written next to each source as FILE.csv,\n"
         "or into Excel workbooks, FILE.xlsx. With --stdout, FILE may be - for\n"
         "standard input.\n"
         "\n"
         "  --xlsx           write a workbook, FILE.xlsx: names as text, numbers as\n"
         "                   numbers, read right by a spreadsheet in any language\n"
         "  --stdout         write the table or workbook to standard output instead\n"
         "                   (one FILE only)\n"
         "  --decimal-comma  write \",\" as the decimal mark of the table instead of \".\"\n"
         "  --help           show this help and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "A file that fails is reported on standard error as FILE:LINE: message;\n"
         "the others are still converted. Exit status: 0 when every file was\n"
         "converted, 1 when any failed, 2 for a usage error. With --stdout the lines\n"
         "before a bad record may already have been written: the exit status tells.\n"
         "A workbook goes out only whole, to standard output as well.\n";
}

}  // namespace kelvaro::cli
