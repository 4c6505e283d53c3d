#pragma once

#include <functional>
#include <string>

namespace kelvaro::test_hooks {

// Points at which a test acts in the middle of an operation, as another
// program could: swapping a name, changing a file that is being read. They
// are part of the platform library that the programs and the tests link
// alike; unset, as in the programs, a call costs the test of an empty
// std::function at moments that are rare (a rename, a read of a source's next
// piece).

// Called with the temporary file's path once it has a name, its bytes and
// rights are final, and it is about to be renamed over the result.
extern std::function<void(const std::string& temporary)> before_rename;
// Makes a ReplacingFile take the named temporary file even where an unnamed
// one would do, so that the tests cover both.
extern bool named_temporary_only;
// Called after every read of a SourceFile, with the source's path.
extern std::function<void(const std::string& path)> after_source_read;
// Called with a private work folder's path once it is made and locked.
extern std::function<void(const std::string& folder)> after_work_folder_made;
// Called with the name a process of a batch writes its file of paths under,
// before it writes it.
extern std::function<void(const std::string& partial)> before_hand_over;

inline void BeforeRename(const std::string& temporary) {
  if (before_rename) before_rename(temporary);
}
inline bool NamedTemporaryOnly() { return named_temporary_only; }
inline void AfterSourceRead(const std::string& path) {
  if (after_source_read) after_source_read(path);
}
inline void AfterWorkFolderMade(const std::string& folder) {
  if (after_work_folder_made) after_work_folder_made(folder);
}
inline void BeforeHandOver(const std::string& partial) {
  if (before_hand_over) before_hand_over(partial);
}

}  // namespace kelvaro::test_hooks
