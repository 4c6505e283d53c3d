/*
 * Stores line numbers as runs and finds one by binary search over the runs' first indexes.
 */
#include "convert/line_numbers.h"

#include <algorithm>

namespace kelvaro {

void LineNumbers::clear() {
  runs_.clear();
  size_ = 0;
}

void LineNumbers::push_back(std::uint32_t line) {
  if (runs_.empty() || line != last_ + 1) runs_.push_back({size_, line});
  last_ = line;
  ++size_;
}

std::uint32_t LineNumbers::operator[](std::size_t index) const {
  // The last run that starts at or before index.
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                      [](std::size_t i, const Run& run) { return i < run.first_index; });
  // The first push starts a run at index 0, so an index below size() has a run to step back to:
  // after 1, 2, 4, index 2 lands on {2, 4} and gives 4.
  const Run& run = *(after - 1);
  return run.first_line + static_cast<std::uint32_t>(index - run.first_index);
}

LineNumbers::operator std::vector<std::uint32_t>() const {
  std::vector<std::uint32_t> lines;
  lines.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) lines.push_back((*this)[i]);
  return lines;
}

}  // namespace kelvaro
