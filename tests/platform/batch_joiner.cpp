// A stand-in for a process Explorer starts for one file of a selection:
// joins the batch of KIND with FILE, and when it is the one that runs the
// batch, writes the files it got, one a line, to OUT_FOLDER\<process>.txt.
//   batch_joiner KIND FILE OUT_FOLDER
#include <fstream>
#include <string>
#include <vector>

#include "platform/batch_collector.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

int main(int argc, char* argv[]) {
  if (argc != 4) return 2;
  const std::string out_folder = argv[3];
  kelvaro::RunAsOneBatch(argv[1], {argv[2]}, [&](const std::vector<std::string>& files) {
    std::ofstream out(out_folder + "/" + std::to_string(getpid()) + ".txt", std::ios::binary);
    for (const std::string& file : files) out << file << '\n';
  });
  return 0;
}
