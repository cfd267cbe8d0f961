// Included before a program's own file when it is built for fuzzing: its
// `main` takes another name, so that the harness can call it, and its exits
// become an exception, so that the harness gets control back with the
// status. The program itself is not changed.
#pragma once

#include <cstdio>
#include <cstdlib>

struct Wyjscie {
    int status;
};

namespace std {
[[noreturn]] inline void fuzz_exit(int status)
{
    (void)std::fflush(stdout);
    (void)std::fflush(stderr);
    throw Wyjscie{status};
}
}  // namespace std

#define exit fuzz_exit
#define main program_main
