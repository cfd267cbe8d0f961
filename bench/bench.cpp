// How fast the game shows generations, against a floor program that writes
// the same bytes with one plain write(2) each and computes nothing.
//
// Each run starts a program, answers -1 (the random fill), and counts what
// it writes for a fixed time: through a pipe, read here, and to /dev/null,
// counted by the kernel's tally of the bytes it wrote (/proc/PID/io). The
// two programs take turns, so a machine that grows busier or quieter
// affects both alike, and the ratio of each pair is the figure to trust on a
// shared machine.
//
//   gra-w-zycie-bench [--seconds S] [--rounds N] [--game PATH] [--floor PATH]
//                     [--min-ratio R]
//
// With --min-ratio, it fails (status 1) when the median ratio through the
// pipe is below R: an unoptimised build of the game is far below what an
// optimised one reaches even on a busy machine.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kBytesPerGeneration = 20 * 71 + 11;

struct Measure {
    double generations_per_second;
    double cpu_seconds_per_generation;  // user + system, of the program alone
};

[[noreturn]] void Die(const char* what)
{
    (void)std::fprintf(stderr, "gra-w-zycie-bench: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

enum class Sink { Pipe, DevNull };

// What /proc/PID/io says the program has written so far, or -1.
long long Written(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") {
            return value;
        }
    }
    return -1;
}

Measure RunFor(const std::string& path, double seconds, Sink sink)
{
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        Die("pipe");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        Die("fork");
    }
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        if (sink == Sink::Pipe) {
            dup2(out[1], STDOUT_FILENO);
        } else {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            close(null);
        }
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (write(in[1], "-1\n", 3) != 3) {
        Die("write");
    }

    using Clock = std::chrono::steady_clock;
    std::vector<char> buffer(1 << 16);
    long long bytes = 0;
    auto start = Clock::now();
    if (sink == Sink::Pipe) {
        // The greeting and the first clear come before the clock starts.
        while (bytes < 1) {
            const ssize_t n = read(out[0], buffer.data(), buffer.size());
            if (n <= 0) {
                (void)std::fprintf(stderr, "gra-w-zycie-bench: %s wrote nothing\n", path.c_str());
                std::exit(2);
            }
            bytes += n;
        }
        bytes = 0;
        start = Clock::now();
        const auto end = start + std::chrono::duration<double>(seconds);
        for (auto now = start; now < end; now = Clock::now()) {
            const ssize_t n = read(out[0], buffer.data(), buffer.size());
            if (n <= 0) {
                (void)std::fprintf(stderr, "gra-w-zycie-bench: %s stopped writing\n", path.c_str());
                std::exit(2);
            }
            bytes += n;
        }
    } else {
        // From the first board on: the dialogue is a few hundred bytes.
        long long before = Written(pid);
        for (int wait = 0; before < 10 * static_cast<long long>(kBytesPerGeneration); ++wait) {
            if (before < 0 || wait == 10000) {
                (void)std::fprintf(stderr, "gra-w-zycie-bench: %s wrote nothing to /dev/null\n", path.c_str());
                std::exit(2);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            before = Written(pid);
        }
        start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        bytes = Written(pid) - before;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(in[1]);
    close(out[0]);

    const double generations = static_cast<double>(bytes) / kBytesPerGeneration;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {generations / elapsed, cpu / std::max(generations, 1.0)};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Beside(const char* self, const char* name)
{
    std::string path = self;
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 1.0;
    int rounds = 5;
    double min_ratio = 0;
    std::string game = GRA_W_ZYCIE_PATH;
    std::string floor = Beside(argv[0], "gra-w-zycie-floor");
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value != nullptr && option == "--seconds") {
            seconds = std::strtod(value, nullptr);
        } else if (value != nullptr && option == "--rounds") {
            rounds = static_cast<int>(std::strtol(value, nullptr, 10));
        } else if (value != nullptr && option == "--game") {
            game = value;
        } else if (value != nullptr && option == "--floor") {
            floor = value;
        } else if (value != nullptr && option == "--min-ratio") {
            min_ratio = std::strtod(value, nullptr);
        } else {
            (void)std::fprintf(stderr,
                               "usage: %s [--seconds S] [--rounds N] [--game PATH] [--floor PATH] [--min-ratio R]\n",
                               argv[0]);
            return 2;
        }
    }
    if (seconds <= 0 || rounds < 1) {
        (void)std::fprintf(stderr, "gra-w-zycie-bench: --seconds and --rounds must be positive\n");
        return 2;
    }

    struct Figures {
        std::vector<double> game;
        std::vector<double> floor;
        std::vector<double> ratio;
    };
    Figures pipe;
    Figures null;
    std::vector<double> cpu;
    for (int round = 1; round <= rounds; ++round) {
        for (const Sink sink : {Sink::Pipe, Sink::DevNull}) {
            const Measure g = RunFor(game, seconds, sink);
            const Measure f = RunFor(floor, seconds, sink);
            Figures& figures = sink == Sink::Pipe ? pipe : null;
            figures.game.push_back(g.generations_per_second);
            figures.floor.push_back(f.generations_per_second);
            figures.ratio.push_back(g.generations_per_second / f.generations_per_second);
            if (sink == Sink::Pipe) {
                cpu.push_back(g.cpu_seconds_per_generation);
            }
            std::printf("round %d, %-9s game %8.0f/s, floor %8.0f/s, ratio %.3f\n", round,
                        sink == Sink::Pipe ? "pipe:" : "/dev/null:", g.generations_per_second,
                        f.generations_per_second, figures.ratio.back());
        }
    }
    std::printf("\nmedian over %d rounds of %.2f s each:\n", rounds, seconds);
    std::printf("                    %12s %12s\n", "pipe", "/dev/null");
    std::printf("  game:             %12.0f %12.0f generations/s\n", Median(pipe.game), Median(null.game));
    std::printf("  floor:            %12.0f %12.0f generations/s\n", Median(pipe.floor), Median(null.floor));
    std::printf("  ratio:            %12.3f %12.3f (game / floor, pair by pair)\n", Median(pipe.ratio),
                Median(null.ratio));
    std::printf("  game processor time: %.2f us per generation through the pipe (user + system)\n",
                Median(cpu) * 1e6);
    if (Median(pipe.ratio) < min_ratio) {
        std::printf("\nthe ratio through the pipe, %.3f, is below %.3f: is the game built optimised?\n",
                    Median(pipe.ratio), min_ratio);
        return 1;
    }
    return 0;
}
