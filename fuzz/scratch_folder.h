#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvaro::fuzz {

// One folder of the process's own under the temporary location, made on first
// use and removed at exit, so that millions of runs reuse the same few files
// instead of creating a folder each time.
const std::filesystem::path& ScratchFolder();

// A path inside the scratch folder.
std::string ScratchPath(std::string_view name);

// Writes `bytes` to `path`, created or truncated; raises CheckFailure on failure.
void WriteScratchFile(const std::string& path, std::string_view bytes);

// The names in `folder`, sorted and joined by ", ", for messages and comparisons.
std::string NamesIn(const std::filesystem::path& folder);

// Removes everything inside `folder`, keeping the folder.
void EmptyFolder(const std::filesystem::path& folder);

}  // namespace kelvaro::fuzz
