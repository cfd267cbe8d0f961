// How fast the game shows generations through a pipe, against a floor
// program that writes the same bytes and computes nothing.
//
// Each run starts a program, answers -1 (the random fill), and counts what
// arrives on the pipe for a fixed time. The two programs take turns, so a
// machine that grows busier or quieter affects both alike, and the ratio of
// each pair is the figure to trust on a shared machine.
//
//   gra-w-zycie-bench [--seconds S] [--rounds N] [--game PATH] [--floor PATH]

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

Measure RunFor(const std::string& path, double seconds)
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
        dup2(out[1], STDOUT_FILENO);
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
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    for (auto now = start; now < end; now = Clock::now()) {
        const ssize_t n = read(out[0], buffer.data(), buffer.size());
        if (n <= 0) {
            (void)std::fprintf(stderr, "gra-w-zycie-bench: %s stopped writing\n", path.c_str());
            std::exit(2);
        }
        bytes += n;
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
        } else {
            (void)std::fprintf(stderr, "usage: %s [--seconds S] [--rounds N] [--game PATH] [--floor PATH]\n", argv[0]);
            return 2;
        }
    }
    if (seconds <= 0 || rounds < 1) {
        (void)std::fprintf(stderr, "gra-w-zycie-bench: --seconds and --rounds must be positive\n");
        return 2;
    }

    std::vector<double> game_rates;
    std::vector<double> floor_rates;
    std::vector<double> ratios;
    std::vector<double> cpu;
    for (int round = 1; round <= rounds; ++round) {
        const Measure g = RunFor(game, seconds);
        const Measure f = RunFor(floor, seconds);
        game_rates.push_back(g.generations_per_second);
        floor_rates.push_back(f.generations_per_second);
        ratios.push_back(g.generations_per_second / f.generations_per_second);
        cpu.push_back(g.cpu_seconds_per_generation);
        std::printf("round %d: game %.0f/s, floor %.0f/s, ratio %.3f\n", round, g.generations_per_second,
                    f.generations_per_second, ratios.back());
    }
    std::printf("\nmedian over %d rounds of %.2f s each:\n", rounds, seconds);
    std::printf("  game:  %10.0f generations/s\n", Median(game_rates));
    std::printf("  floor: %10.0f generations/s\n", Median(floor_rates));
    std::printf("  ratio: %10.3f (game / floor, pair by pair)\n", Median(ratios));
    std::printf("  game processor time: %.2f us per generation (user + system)\n", Median(cpu) * 1e6);
    return 0;
}
