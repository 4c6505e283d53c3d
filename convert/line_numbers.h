#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvaro {

// A sequence of line numbers that mostly count up by one, such as the source
// line of every record of a table: kept as runs of consecutive numbers, so
// that its memory grows with the gaps (the empty lines a source skips), not
// with the number of records.
class LineNumbers {
 public:
  void clear();
  void push_back(std::uint32_t line);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The number at `index`, which must be below size().
  std::uint32_t operator[](std::size_t index) const;
  // Every number, one per entry, as large as a plain vector: for checks.
  operator std::vector<std::uint32_t>() const;

 private:
  struct Run {
    std::size_t first_index;
    std::uint32_t first_line;
  };
  std::vector<Run> runs_;
  std::size_t size_ = 0;
  std::uint32_t last_ = 0;  // the number pushed last
};

}  // namespace kelvaro
