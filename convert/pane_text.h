#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvaro {

// Where pane texts keep their bytes. A pane holds a whole export, tens of
// megabytes that every step makes afresh, and the system maps fresh memory a
// page at a time: the window program gives the pane texts memory of its own
// kind (huge pages, app/pane_storage.cpp) through these two functions. By
// default they are operator new and delete. They are set once, at start,
// before any pane text exists; `release` is given the size `allocate` was.
struct PaneStorage {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* block, std::size_t bytes);
};
void SetPaneStorage(const PaneStorage& storage);

void* AllocatePaneStorage(std::size_t bytes);
void ReleasePaneStorage(void* block, std::size_t bytes) noexcept;

// The allocator of pane texts, which takes their storage from PaneStorage.
template <typename T>
struct PaneAllocator {
  using value_type = T;
  PaneAllocator() = default;
  template <typename U>
  PaneAllocator(const PaneAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocatePaneStorage(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { ReleasePaneStorage(block, n * sizeof(T)); }
  friend bool operator==(const PaneAllocator&, const PaneAllocator&) noexcept { return true; }
};

// The text a pane holds: bytes whose lines are separated by CR LF. Panes keep
// bytes, never decoded text, so that what is saved is exactly what was made.
using PaneText = std::basic_string<char, std::char_traits<char>, PaneAllocator<char>>;

// A pane text compares with any other text by its bytes.
inline bool operator==(const PaneText& text, std::string_view other) { return std::string_view(text) == other; }

// Converts a path held as UTF-8 text into the form the file system takes.
// The file systems Kelvaro runs on take UTF-8, so it passes unchanged.
std::string PathToSystem(std::string_view utf8_path);

// Reads the whole file and makes every line break (CR LF, lone CR, lone LF)
// CR LF. A file that cannot be opened or read (missing, a folder, unreadable)
// raises FileOpenError naming the path, and so does anything that is not a
// regular file (a device or a pipe, which could stream without end), before
// it is opened. For the steps' own work files; the read step reads a source
// through LoadSourceText (platform/source_file.h), which also makes sure that
// the file did not change while it was read.
PaneText LoadPaneText(const std::string& path);

// Reads a file to its end through `read` (up to `size` bytes into `buffer`;
// 0 at the end; raises on failure) and makes every line break CR LF.
// `expected_size`, the file's size when it was opened, lets the bytes go
// straight into the text; the reading goes on past it all the same.
PaneText ReadPaneText(const std::function<std::size_t(char* buffer, std::size_t size)>& read,
                      std::uint64_t expected_size);

// Makes every line break of `bytes` CR LF.
PaneText WithCrLfLineBreaks(std::string_view bytes);

// Whether every CR in `bytes` is followed by LF and every LF preceded by CR,
// so that WithCrLfLineBreaks would change nothing.
bool HasOnlyCrLfLineBreaks(std::string_view bytes);

// Line `number` (1-based) of the file at `path`, lines broken as a pane breaks
// them, at most `limit` bytes of it; empty when the file has no such line or
// cannot be read. Used to show the record an error concerns.
std::string ReadSourceLine(const std::string& path, std::size_t number, std::size_t limit = std::string::npos);

}  // namespace kelvaro
