// A stand-in for a running window: makes the window's private work folder,
// puts a work file in it, says so on standard output and waits to be killed.
#include <chrono>
#include <cstdio>
#include <thread>

#include "convert/workspace.h"
#include "platform/private_workspace.h"
#include "tests/support/test_files.h"

int main() {
  const auto work = kelvaro::CreatePrivateWorkspace();
  kelvaro::test::WriteFile(work->PathOf(kelvaro::kTableFile), "a table in the making\r\n");
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
