// kelvaro-convert: the window's conversion for batch work and scripts.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "cli/options.h"
#include "conversion/convert_source.h"
#include "convert/io_error.h"
#include "platform/private_workspace.h"
#include "platform/signal_clean_up.h"
#include "platform/standard_streams.h"

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

// One line on standard error: FILE:LINE: message, or FILE: message when the
// failure concerns no single record. A file held open by another program is
// named itself (the source or the result), with what the user does about it.
void ReportFailure(const std::string& source, const std::exception& error) {
  if (const auto* in_use = dynamic_cast<const kelvaro::FileInUseError*>(&error)) {
    kelvaro::WriteErrorLine(kelvaro::cli::QuoteFileName(in_use->path()) +
                            ": the file is open in another program; close it and run again");
    return;
  }
  std::string where = kelvaro::cli::QuoteFileName(source);
  std::string message = error.what();
  if (const auto* io = dynamic_cast<const kelvaro::IoError*>(&error)) {
    if (io->line() > 0) where += ":" + std::to_string(io->line());
    message += " (code " + std::to_string(io->code()) + ")";
  }
  kelvaro::WriteErrorLine(where + ": " + kelvaro::cli::EscapeControlCharacters(message));
}

// Says that a Ctrl-Z ended the source on line `line` before records that
// follow it, which a whole table would have held; the conversion stands.
void WarnOfLinesCutOff(const std::string& source, std::size_t line) {
  kelvaro::WriteErrorLine(
      kelvaro::cli::QuoteFileName(source) + ":" + std::to_string(line) +
      ": warning: the text ends at a Ctrl-Z (byte 26) on this line; the lines after it are not converted");
}

}  // namespace

int main(int argc, char* argv[]) {
  kelvaro::cli::Options options;
  try {
    options = kelvaro::cli::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const kelvaro::cli::UsageError& error) {
    kelvaro::WriteErrorLine("kelvaro-convert: " + error.message);
    kelvaro::WriteErrorLine("Try 'kelvaro-convert --help' for more information.");
    return kUsageError;
  }
  if (options.help) {
    std::cout << kelvaro::cli::UsageText();
    return kAllConverted;
  }
  if (options.version) {
    std::cout << "kelvaro-convert " KELVARO_VERSION "\n";
    return kAllConverted;
  }
  // A workbook's bytes mean nothing on a terminal, as a compressor's do not.
  if (options.xlsx && options.to_stdout && kelvaro::StandardOutputIsTerminal()) {
    kelvaro::WriteErrorLine(
        "kelvaro-convert: a workbook is not written to a terminal; redirect standard output to a file");
    return kUsageError;
  }

  // A result half written when a signal ends the run is removed.
  kelvaro::signal_clean_up::Install();
  // What runs killed earlier left in the temporary folder goes now, so that
  // a killed workbook run's scratch folder does not stay for good.
  kelvaro::RemoveDeadWorkFolders();
  kelvaro::PrepareStandardOutput();
  kelvaro::TableFormat format;
  if (options.decimal_comma) format.decimal_mark = ',';

  int status = kAllConverted;
  for (const std::string& source : options.sources) {
    try {
      using kelvaro::ResultKind;
      const kelvaro::ConversionReport report = kelvaro::ConvertSource(
          source, format, options.to_stdout ? stdout : nullptr, options.xlsx ? ResultKind::kWorkbook : ResultKind::kCsvTable);
      for (const kelvaro::ConversionWarning& warning : report.warnings) {
        kelvaro::WriteErrorLine(kelvaro::cli::QuoteFileName(source) + ":" + std::to_string(warning.line) +
                                ": warning: " + kelvaro::cli::EscapeControlCharacters(kelvaro::EnglishWarningText(warning)));
      }
      if (const std::size_t more = report.warnings.told() - report.warnings.kept().size(); more > 0) {
        kelvaro::WriteErrorLine(kelvaro::cli::QuoteFileName(source) + ": warning: " + std::to_string(more) +
                                " more records are told as probably wrong; the first " +
                                std::to_string(report.warnings.kept().size()) + " are listed above");
      }
      if (report.ctrl_z_line > 0) WarnOfLinesCutOff(source, report.ctrl_z_line);
    } catch (const std::exception& error) {
      ReportFailure(source, error);
      status = kSomeFailed;
    }
  }
  return status;
}
