// Starts a program that ends with the process that started it: the kernel is
// asked to send the signal when the starting thread ends, and then the
// program replaces this one (same process, so its pid, its signals and its
// exit status are the program's). A start whose parent is gone already ends
// here.
//
//   orva-parent-bound PARENT-PID SIGNAL PROGRAM-PATH ARGV0 [ARGUMENTS...]

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char** argv) {
  constexpr int kCannotStart = 127;
  if (argc < 5) return kCannotStart;
  const long parent = std::strtol(argv[1], nullptr, 10);
  const long signal = std::strtol(argv[2], nullptr, 10);
  if (::prctl(PR_SET_PDEATHSIG, signal, 0, 0, 0) != 0) return kCannotStart;
  // The parent may have ended before the request was made: nobody would send it.
  if (::getppid() != parent) return kCannotStart;
  ::execv(argv[3], argv + 4);
  return kCannotStart;
}
