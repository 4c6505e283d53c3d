#pragma once

namespace kelvaro {

// While it lives, printf and its kin write numbers on the calling thread as
// the C locale does, with "." as the decimal mark, whatever locale the
// program chose: a Qt program on Linux takes the user's, in which a Russian
// user's printf writes 105.234 as "105,234". For a library that writes a
// file format's numbers with printf (libxlsxwriter). Other threads are not
// affected; the locale before it returns when it ends.
class CNumericLocale {
 public:
  CNumericLocale();
  ~CNumericLocale();
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  void* own_ = nullptr;       // the thread's locale while it lives (POSIX)
  void* previous_ = nullptr;  // the locale to return to (POSIX)
  int previous_mode_ = 0;     // the thread locale setting to return to (Windows)
  char previous_name_[64] = {};
};

}  // namespace kelvaro
