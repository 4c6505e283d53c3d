#pragma once

#include <cstdio>
#include <memory>

namespace kelvaro {

// A C stream that closes when it goes, for files only read, whose close
// tells nothing.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace kelvaro
