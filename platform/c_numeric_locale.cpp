#include "platform/c_numeric_locale.h"

#include <locale.h>  // _configthreadlocale (Windows); newlocale, uselocale (POSIX 2008)

#include <clocale>
#include <cstring>
#include <new>

namespace kelvaro {

#ifdef _WIN32

// The C runtime keeps one locale for the process unless a thread asks for
// its own; with its own, setlocale changes that thread alone.
CNumericLocale::CNumericLocale() : previous_mode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
  if (const char* name = std::setlocale(LC_NUMERIC, nullptr)) {
    std::strncpy(previous_name_, name, sizeof previous_name_ - 1);
  }
  std::setlocale(LC_NUMERIC, "C");
}

CNumericLocale::~CNumericLocale() {
  if (previous_name_[0] != '\0') std::setlocale(LC_NUMERIC, previous_name_);
  _configthreadlocale(previous_mode_);
}

#else

CNumericLocale::CNumericLocale() {
  const locale_t own = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (own == static_cast<locale_t>(nullptr)) throw std::bad_alloc();
  own_ = own;
  previous_ = ::uselocale(own);
}

CNumericLocale::~CNumericLocale() {
  if (own_ == nullptr) return;
  ::uselocale(static_cast<locale_t>(previous_));
  ::freelocale(static_cast<locale_t>(own_));
}

#endif

}  // namespace kelvaro
