/*
 * Defines the hooks that tests set; the functions start empty, so their inline callers do nothing
 * until then.
 */
#include "platform/test_hooks.h"

namespace kelvaro::test_hooks {

std::function<void(const std::string&)> before_rename;
bool named_temporary_only = false;
std::function<void(const std::string&)> after_source_read;
std::function<void(const std::string&)> after_work_folder_made;
std::function<void(const std::string&)> before_hand_over;

}  // namespace kelvaro::test_hooks
