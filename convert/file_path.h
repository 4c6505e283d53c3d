#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvaro {

// Paths are held as UTF-8 text: the window's fields, and the arguments of a
// program whose code page is UTF-8 (the Windows programs declare it in their
// manifest). std::filesystem takes a narrow string in the system's code page
// on Windows, so a path goes to it, and comes back, through these two; on
// Linux they change nothing.
inline std::filesystem::path FilePath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

// The seam where a path held as UTF-8 text would be converted into the form
// a system's file calls take. Every system Kelvaro runs on takes UTF-8 (the
// Windows programs by their code page), so it converts nothing and returns
// its argument as it is; a system that needs a conversion gets it here.
inline std::string PathToSystem(std::string_view utf8_path) { return std::string(utf8_path); }

}  // namespace kelvaro
