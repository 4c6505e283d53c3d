// kelvaro-convert: the window's conversion for batch work and scripts.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#endif

#include "cli/convert_source.h"
#include "cli/options.h"
#include "convert/io_error.h"
#include "convert/workspace.h"

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

// One line on standard error: FILE:LINE: message, or FILE: message when the
// failure concerns no single record.
void ReportFailure(const std::string& source, const std::exception& error) {
  std::string where = source;
  std::string message = error.what();
  if (const auto* io = dynamic_cast<const kelvaro::IoError*>(&error)) {
    if (io->line() > 0) where += ":" + std::to_string(io->line());
    message += " (code " + std::to_string(io->code()) + ")";
  }
  std::cerr << where << ": " << message << '\n';
}

}  // namespace

int main(int argc, char* argv[]) {
  kelvaro::cli::Options options;
  try {
    options = kelvaro::cli::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const kelvaro::cli::UsageError& error) {
    std::cerr << "kelvaro-convert: " << error.message << "\n"
              << "Try 'kelvaro-convert --help' for more information.\n";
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

  std::unique_ptr<kelvaro::Workspace> work;
  try {
    work = kelvaro::Workspace::CreatePrivate();
  } catch (const std::exception& error) {
    std::cerr << "kelvaro-convert: cannot create a work folder: " << error.what() << '\n';
    return kSomeFailed;
  }

#ifdef _WIN32
  // The table's CR LF must reach standard output as it stands, not as CR CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#else
  // A reader that stops early (`--stdout | head`) becomes a write error, so the
  // program ends normally and its work folder is removed, instead of a signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  int status = kAllConverted;
  for (const std::string& source : options.sources) {
    try {
      kelvaro::cli::ConvertSource(*work, source, options.decimal_comma, options.to_stdout ? stdout : nullptr);
    } catch (const std::exception& error) {
      ReportFailure(source, error);
      status = kSomeFailed;
    }
  }
  return status;
}
