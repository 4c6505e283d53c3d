// A library the tests preload into kelvaro-convert (LD_PRELOAD) to see the
// file calls it makes and to act as another program would in the middle of
// a run. Set in the environment:
//
//   KELVARO_SHIM_LOG=FILE      appends a line for each call that a test
//                              checks: "open PATH" (open, openat, fopen),
//                              "fsync file", "fsync folder", "link NAME",
//                              "rename OLD NEW"
//   KELVARO_SHIM_CHANGE=PATH   after the first read of PATH (read or fread
//   KELVARO_SHIM_HOW=grow      on a descriptor or stream opened on it):
//              or shrink       appends a record to it, or cuts it to its
//              or same         first byte, or writes its first byte anew
//                              as another letter (its size unchanged), as a
//                              copy still in progress or a program
//                              rewriting the file would;
//              or cut          before that first read: cuts it in the middle
//                              of its last line
//
// Only what a test needs: no locking, one source at a time.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenatFunction = int (*)(int, const char*, int, ...);

int RealOpen(const char* path, int flags, mode_t mode = 0) {
  static const auto real = Next<OpenFunction>("open");
  return real(path, flags, mode);
}

void Log(const std::string& line) {
  const char* log = std::getenv("KELVARO_SHIM_LOG");
  if (log == nullptr) return;
  const int fd = RealOpen(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());
  ::close(fd);
}

int changed_fd = -1;  // the descriptor open on KELVARO_SHIM_CHANGE
bool changed = false;

void Opened(const char* path, int fd) {
  if (path == nullptr || fd < 0) return;
  Log(std::string("open ") + path);
  const char* watched = std::getenv("KELVARO_SHIM_CHANGE");
  if (watched != nullptr && std::strcmp(watched, path) == 0) changed_fd = fd;
}

bool ChangeIs(const char* way) {
  const char* how = std::getenv("KELVARO_SHIM_HOW");
  return how != nullptr && std::strcmp(how, way) == 0;
}

void BeforeRead(int fd) {
  if (changed || fd != changed_fd || fd < 0 || !ChangeIs("cut")) return;
  changed = true;
  struct stat file {};
  if (::fstat(fd, &file) == 0 && file.st_size > 6) (void)!::truncate(std::getenv("KELVARO_SHIM_CHANGE"), file.st_size - 6);
}

void AfterRead(int fd) {
  if (changed || fd != changed_fd || fd < 0) return;
  changed = true;
  const char* path = std::getenv("KELVARO_SHIM_CHANGE");
  if (ChangeIs("shrink")) {
    (void)!::truncate(path, 1);
    return;
  }
  if (ChangeIs("same")) {
    const int out = RealOpen(path, O_WRONLY | O_CLOEXEC);
    if (out >= 0) (void)!::write(out, "Q", 1);
    if (out >= 0) ::close(out);
    return;
  }
  const int out = RealOpen(path, O_WRONLY | O_APPEND | O_CLOEXEC);
  const char record[] = "P9 1 2 3 4 5 6 7 8\r\n";
  if (out >= 0) (void)!::write(out, record, sizeof record - 1);
  if (out >= 0) ::close(out);
}

void LogSync(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) == 0) Log(S_ISDIR(file.st_mode) ? "fsync folder" : "fsync file");
}

mode_t ModeArgument(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

// open64, openat64 and fopen64 are the same calls under the names a program
// built for large files uses.
int openat(int folder, const char* path, int flags, ...) {
  static const auto real = Next<OpenatFunction>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  const int fd = real(folder, path, flags, mode);
  Opened(path, fd);
  return fd;
}
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return openat(AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

FILE* fopen(const char* path, const char* mode) {
  static const auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
  FILE* const file = real(path, mode);
  if (file != nullptr) Opened(path, fileno(file));
  return file;
}
FILE* fopen64(const char* path, const char* mode) __attribute__((alias("fopen")));

ssize_t read(int fd, void* buffer, size_t size) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  BeforeRead(fd);
  const ssize_t got = real(fd, buffer, size);
  AfterRead(fd);
  return got;
}

size_t fread(void* buffer, size_t size, size_t count, FILE* file) {
  static const auto real = Next<size_t (*)(void*, size_t, size_t, FILE*)>("fread");
  BeforeRead(fileno(file));
  const size_t got = real(buffer, size, count, file);
  AfterRead(fileno(file));
  return got;
}

int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  LogSync(fd);
  return real(fd);
}

int fdatasync(int fd) {
  static const auto real = Next<int (*)(int)>("fdatasync");
  LogSync(fd);
  return real(fd);
}

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  Log(std::string("link ") + to);
  return real(from_folder, from, to_folder, to, flags);
}

int rename(const char* from, const char* to) {
  static const auto real = Next<int (*)(const char*, const char*)>("rename");
  Log(std::string("rename ") + from + " " + to);
  return real(from, to);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  Log(std::string("rename ") + from + " " + to);
  return real(from_folder, from, to_folder, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
  static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  Log(std::string("rename ") + from + " " + to);
  return real(from_folder, from, to_folder, to, flags);
}

}  // extern "C"
