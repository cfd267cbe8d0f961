// libFuzzer's harness for gra-w-zycie-wolno's stream: each input is what
// the game might write into the pipe (the first byte sets how much a read
// gives at most), passed through the program's own main in this process,
// its output a pipe. Its system calls are fakes: reads give the input in
// pieces, writes are kept, a wait for input finds it at once, and a wait for
// a time moves a clock of the harness's own on by that time, so that the
// pace costs nothing. Whatever comes, to a pipe:
//
// - the output is the input, byte for byte;
// - at the end of the input it ends, with status 0, and never hangs.
//
// The same input then goes through --koniec, which tells the game's fate:
// it ends with status 0 and one line that says a fate, and nothing on
// standard error, or with status 1, one line on standard error and nothing
// on standard output.
//
// Built and run by tests/fuzz/run.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "captured.h"

namespace fuzz {

const std::uint8_t* wejscie = nullptr;  // what is still to be read
std::size_t zostalo = 0;
std::size_t porcja = 1;  // the most that a read gives
std::string wyjscie;     // what was written to standard output
long long zegar = 0;     // the harness's clock, in nanoseconds
long long czekania = 0;  // waits with nothing to come, to tell a hang

ssize_t czytaj(int fd, void* dokad, std::size_t ile)
{
    if (fd != STDIN_FILENO) {
        errno = EBADF;
        return -1;
    }
    const std::size_t n = std::min({ile, zostalo, porcja});
    std::memcpy(dokad, wejscie, n);
    wejscie += n;
    zostalo -= n;
    return static_cast<ssize_t>(n);
}

ssize_t pisz(int fd, const void* co, std::size_t ile)
{
    if (fd == STDOUT_FILENO) {
        wyjscie.append(static_cast<const char*>(co), ile);
    }
    return static_cast<ssize_t>(ile);
}

int czekaj(pollfd* co, nfds_t ile, const timespec* czas, const sigset_t* /*maska*/)
{
    for (nfds_t i = 0; i < ile; ++i) {
        co[i].revents = 0;
        if (co[i].fd == STDIN_FILENO && (co[i].events & POLLIN) != 0) {
            co[i].revents = POLLIN;  // input, or its end, is always there
            return 1;
        }
    }
    if (czas == nullptr) {
        if (++czekania > 1000) {
            std::fprintf(stderr, "the viewer waits for ever on a pipe\n");
            std::abort();
        }
        zegar += 1000000000;
        return 0;
    }
    zegar += czas->tv_sec * 1000000000LL + czas->tv_nsec;
    return 0;
}

int terminal(int /*fd*/)
{
    return 0;
}

}  // namespace fuzz

namespace std::chrono {
// The harness's clock, in place of the steady one.
struct fuzz_clock {
    using duration = nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = chrono::time_point<fuzz_clock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept { return time_point(duration(fuzz::zegar)); }
};
}  // namespace std::chrono

#define read fuzz::czytaj
#define write fuzz::pisz
#define ppoll fuzz::czekaj
#define isatty fuzz::terminal
#define steady_clock fuzz_clock

#include "prelude.h"

#include "../../src/gra-w-zycie-wolno.cpp"

#undef main
#undef exit
#undef read
#undef write

// Runs the viewer's main on the input after its first byte, as a new run of
// it, with `argumenty`; returns its status.
int uruchom(const std::uint8_t* dane, std::size_t ile, std::vector<std::string> argumenty)
{
    fuzz::porcja = 1 + dane[0] * 17U;
    fuzz::wejscie = dane + 1;
    fuzz::zostalo = ile - 1;
    fuzz::wyjscie.clear();
    fuzz::czekania = 0;
    // The viewer's state, as a new run of it has it: its one object made
    // anew, and the terminal's, so that nothing of one input is left for
    // the next.
    wolno = Wolno{};
    terminal = Terminal{};

    argumenty.insert(argumenty.begin(), "gra-w-zycie-wolno");
    std::vector<char*> argv;
    for (std::string& argument : argumenty) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    try {
        return program_main(static_cast<int>(argumenty.size()), argv.data());
    } catch (const Wyjscie& w) {
        return w.status;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dane, std::size_t ile)
{
    if (ile < 1) {
        return 0;
    }
    const int status = uruchom(dane, ile, {"1000"});
    if (status != 0) {
        std::fprintf(stderr, "status %d at the end of the input\n", status);
        std::abort();
    }
    if (fuzz::wyjscie != std::string(reinterpret_cast<const char*>(dane + 1), ile - 1)) {
        std::fprintf(stderr, "the output is not the input: %zu bytes in, %zu out\n", ile - 1, fuzz::wyjscie.size());
        std::abort();
    }

    // --koniec writes with the C library, to files in memory for the time.
    static const int wyjscie = memfd_create("stdout", 0);
    static const int bledy = memfd_create("stderr", 0);
    int koniec = 0;
    {
        const Przechwycenie przechwycenie(wyjscie, bledy);
        koniec = uruchom(dane, ile, {"--koniec"});
    }
    const std::string out = zabierz(wyjscie) + fuzz::wyjscie;
    const std::string err = zabierz(bledy);
    static const std::regex los("(martwe|stale|okres [1-9][0-9]*) od pokolenia (0|[1-9][0-9]*)\n");
    if (koniec == 0 ? !std::regex_match(out, los) || !err.empty()
                    : koniec != 1 || !out.empty() || err.rfind("gra-w-zycie-wolno: ", 0) != 0 ||
                          err.find('\n') != err.size() - 1) {
        std::fprintf(stderr, "--koniec: status %d, with this on standard output:\n%.300s\nand on standard error:\n%.300s\n",
                     koniec, out.c_str(), err.c_str());
        std::abort();
    }
    return 0;
}
