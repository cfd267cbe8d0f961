// gra-w-zycie-wolno, the filter that shows the game's generations at a pace
// a person can watch: what it takes on its command line, what it passes on
// and when, and how it ends.
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;

const std::string kDialogue = Session::Dialogue(2);

// The game's output through a pipe, with `boards` different boards: the
// dialogue, its clear, then each board followed by a clear. `eol` ends the
// lines, as the game's build for the system does.
std::string GameStream(int boards, const std::string& eol = "\n")
{
    std::vector<Board> each;
    each.reserve(static_cast<std::size_t>(std::max(boards, 0)));
    for (int i = 0; i < boards; ++i) {
        each.push_back(Board::With({{i % kColumns + 1, i / kColumns + 1}}));
    }
    return Stream(each, kDialogue, eol);
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    bool good;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

class Arguments : public testing::TestWithParam<ArgumentsCase> {};

// A bad rate is told on standard error in one line, before anything is read,
// with status 2; a good one passes the stream on.
TEST_P(Arguments, AreOneRateFromATenthToAThousand)
{
    const ArgumentsCase& c = GetParam();
    // The dialogue and its clear, which a slow rate shows at once too.
    const std::string stream = GameStream(0);
    // Either way the viewer writes something.
    std::unique_ptr<Program> pacer;
    int status = -1;
    for (int start = 1;; ++start) {
        pacer = std::make_unique<Program>(Output::Pipe, false, Input::Pipe, PacerCommand(c.arguments));
        pacer->Exchange(c.good ? stream : "", true, [](const std::string&) { return false; }, seconds(30));
        status = pacer->WaitForExit(seconds(30));
        if (!WineDidNotStart(status, pacer->raw_output(), pacer->errors())) {
            break;
        }
        ASSERT_LT(start, kWineStarts) << "Wine did not start the viewer, " << kWineStarts << " times";
        (void)std::fprintf(stderr, "Wine did not start the viewer (status 1, nothing written); "
                                   "starting it again\n");
    }
    ASSERT_TRUE(WIFEXITED(status)) << DescribeStatus(status);
    const std::string errors = pacer->errors();
    if (c.good) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(pacer->raw_output(), stream);
        EXPECT_EQ(errors, "");
        return;
    }
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(pacer->raw_output(), "") << "nothing goes to standard output";
    EXPECT_EQ(errors.rfind("gra-w-zycie-wolno: ", 0), 0u) << errors;
    const std::size_t end = errors.find('\n');
    EXPECT_EQ(end, errors.size() - 1) << "not one line: " << errors;
    EXPECT_EQ(errors.find_first_of("\x1b\t"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Rates, Arguments, testing::Values(
    ArgumentsCase{"Word", {"abc"}, false},
    ArgumentsCase{"Zero", {"0"}, false},
    ArgumentsCase{"Negative", {"-5"}, false},
    ArgumentsCase{"TrailingLetter", {"10x"}, false},
    ArgumentsCase{"Exponent", {"1e999"}, false},
    ArgumentsCase{"Empty", {""}, false},
    ArgumentsCase{"TwoNumbers", {"10", "20"}, false},
    ArgumentsCase{"BelowATenth", {"0.09"}, false},
    ArgumentsCase{"AboveAThousand", {"1000.5"}, false},
    ArgumentsCase{"NoDigitAfterThePoint", {"5."}, false},
    ArgumentsCase{"Default", {}, true},
    ArgumentsCase{"ATenth", {"0.1"}, true},
    ArgumentsCase{"AThousand", {"1000"}, true},
    ArgumentsCase{"DecimalComma", {"2,5"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The real game through the filter: the greeting and the prompt arrive
// before any answer is typed, and the boards follow in their order.
TEST(Paced, GameShowsItsPromptBeforeAnyAnswerAndThenItsBoards)
{
    Program game(Output::Pipe, false, Input::Pipe, {"sh", "-c", PacedShellCommand({"50"})});
    const std::string prompt = Session::Dialogue(1);
    ASSERT_TRUE(game.Exchange("", false, [&](const std::string& out) { return out.size() >= prompt.size(); },
                              seconds(30)))
        << "no prompt before an answer; it showed: " << game.output();
    EXPECT_EQ(game.output(), prompt);

    const Board blinker = Board::With({{34, 10}, {35, 10}, {36, 10}});
    const auto three_boards = [](const std::string& out) { return Count(out, kClear) >= 4; };
    ASSERT_TRUE(game.Exchange("34 10 35 10 36 10 0\n", false, three_boards, seconds(30))) << game.output();
    std::string expected = Session::Dialogue(4);
    for (const Board& board : {blinker, Step(blinker), blinker}) {
        expected += kClear + BoardLines(board);
    }
    EXPECT_EQ(game.output().substr(0, expected.size()), expected);
}

struct StreamCase {
    const char* name;
    std::string stream;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class Streams : public testing::TestWithParam<StreamCase> {};

// Whatever comes in goes out, byte for byte and in its order, and at the end
// of the input it writes what is left and ends well.
TEST_P(Streams, PassOnUnchangedToTheEnd)
{
    Program pacer(Output::Pipe, false, Input::Pipe, PacerCommand({"1000"}));
    pacer.Exchange(GetParam().stream, true, [](const std::string&) { return false; }, seconds(30));
    const int status = pacer.WaitForExit(seconds(30));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    EXPECT_EQ(pacer.raw_output(), GetParam().stream);
    EXPECT_EQ(pacer.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Pacer, Streams, testing::Values(
    StreamCase{"Boards", GameStream(30)},
    // The Windows build's lines end in CR LF.
    StreamCase{"BoardsWithCrLf", GameStream(30, "\r\n")},
    // The game stopped in the middle of a board.
    StreamCase{"EndsInsideABoard", GameStream(3) + "0101\n00"},
    StreamCase{"EndsInsideAClear", GameStream(3) + kClear.substr(0, 5)},
    // What could begin a clear is held back for the next read; at the end
    // of the input, it goes on as it is.
    StreamCase{"EndsInAnEscape", "Witaj\x1b["},
    StreamCase{"NoClear", std::string(100000, 'x') + "\n"},
    // Far longer than any board, with no clear in it.
    StreamCase{"NoBoard", GameStream(1) + std::string(200000, '1') + kClear + "0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// k boards at r a second take at least (k - 1) / r seconds from the first to
// the last, as the reader sees them.
TEST(Paced, BoardsTakeAtLeastTheirTime)
{
    constexpr int kBoards = 11;
    constexpr double kRate = 20;
    Program pacer(Output::Pipe, false, Input::Pipe, PacerCommand({"20"}));
    steady_clock::time_point first{};
    const auto all = [&](const std::string& out) {
        // Each board goes out after its clear.
        const int shown = Count(out, kClear);
        if (shown >= 1 && first == steady_clock::time_point{}) {
            first = steady_clock::now();
        }
        return shown >= kBoards;
    };
    ASSERT_TRUE(pacer.Exchange(GameStream(kBoards), false, all, seconds(30))) << pacer.output().size();
    const duration<double> taken = steady_clock::now() - first;
    // A reader that was late to see the first board sees less than the
    // pacer waited; half a board's time allows for that.
    EXPECT_GE(taken.count(), (kBoards - 1 - 0.5) / kRate);
}

// When its output goes away, the filter ends before its next board is due,
// and the game ends with it. A Windows pipe tells its writer only at the
// next write, so there the filter ends with its next board.
TEST(Paced, EndsWithTheGameWhenItsOutputGoes)
{
    // The next board is due 10 seconds after the first, or 1 second.
    const std::string rate = WindowsBuild() ? "1" : "0.1";
    Program game(Output::Pipe, false, Input::Pipe, {"sh", "-c", PacedShellCommand({rate})});
    const auto board = [](const std::string& out) { return Count(out, kClear) >= 1 && out.back() == '\n'; };
    ASSERT_TRUE(game.Exchange("34 10 35 10 36 10 0\n", false, board, seconds(30))) << game.output();
    game.CloseOutput();
    const int status = game.WaitForExit(seconds(8));
    ASSERT_NE(status, -1) << "the game or the filter still ran 8 seconds after the output went";
    // The shell's status is the filter's: 1, or 128 + SIGPIPE.
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 1 || WEXITSTATUS(status) == 128 + SIGPIPE))
        << DescribeStatus(status);
}

// After a stall (a game that is slow, or stopped for a while), the boards go
// on at the pace, not in a burst of those the stall held up.
TEST(Paced, KeepsThePaceAfterAStall)
{
    constexpr int kBoards = 11;
    constexpr double kRate = 20;
    Program pacer(Output::Pipe, false, Input::Pipe, PacerCommand({"20"}));
    const std::string stream = GameStream(1 + kBoards);
    // The dialogue and the first board; the second waits for its clear.
    const std::size_t first = stream.find(kClear, kDialogue.size() + 1) + kClear.size();
    const auto shown = [](int n) { return [n](const std::string& out) { return Count(out, kClear) >= n; }; };
    ASSERT_TRUE(pacer.Exchange(stream.substr(0, first), false, shown(1), seconds(30)));
    std::this_thread::sleep_for(seconds(1));  // 20 boards' time
    ASSERT_TRUE(pacer.Exchange(stream.substr(first), false, shown(2), seconds(30)));
    const auto after = steady_clock::now();
    ASSERT_TRUE(pacer.Exchange("", false, shown(1 + kBoards), seconds(30)));
    const duration<double> taken = steady_clock::now() - after;
    EXPECT_GE(taken.count(), (kBoards - 1 - 0.5) / kRate) << "a burst after the stall";
}

// Streams no game writes: random bytes with NULs and escapes, boards with
// either line end, clears whole and cut, lines of a megabyte. They pass on
// byte for byte, and the pacer ends well at their end.
TEST(HostileStreams, PassOnUnchanged)
{
    std::mt19937 random(23);
    const std::string pieces[] = {kClear, kClear.substr(0, 4), kClear.substr(3), "\x1b[?2026h", std::string(1, '\0'),
                                  "\r\n", std::string(70, '1') + "\n"};
    for (int seed = 0; seed < 12; ++seed) {
        SCOPED_TRACE("stream " + std::to_string(seed));
        std::string stream = seed % 3 == 0 ? kDialogue : "";
        for (int i = 0; i < 60; ++i) {
            switch (random() % 4) {
            case 0:
                stream += pieces[random() % (sizeof pieces / sizeof pieces[0])];
                break;
            case 1: {
                Board board = Board::With({{static_cast<int>(random() % 70) + 1, static_cast<int>(random() % 20) + 1}});
                stream += BoardLines(board, random() % 2 == 0 ? "\n" : "\r\n");
                break;
            }
            default:
                for (std::size_t n = random() % 300; n > 0; --n) {
                    stream += static_cast<char>(random());
                }
            }
        }
        if (seed == 5) {
            stream += std::string(1 << 20, '0') + kClear + std::string(1 << 20, 'x');
        }
        Program pacer(Output::Pipe, false, Input::Pipe, PacerCommand({"1000"}));
        pacer.Exchange(stream, true, [](const std::string&) { return false; }, seconds(60));
        const int status = pacer.WaitForExit(seconds(30));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
        EXPECT_EQ(pacer.raw_output() == stream, true) << "the bytes out differ from the bytes in";
        EXPECT_EQ(pacer.errors(), "");
    }
}

// A clear cut anywhere between two writes is held back until it is whole,
// and the bytes go on unchanged.
TEST(HostileStreams, ClearsSplitAtEveryByte)
{
    const std::string stream = GameStream(3);
    const std::size_t second = stream.find(kClear, kDialogue.size() + 1);
    for (std::size_t k = 0; k <= kClear.size(); ++k) {
        SCOPED_TRACE("cut " + std::to_string(k) + " bytes into the clear");
        Program pacer(Output::Pipe, false, Input::Pipe, PacerCommand({"1000"}));
        ASSERT_TRUE(pacer.Type(stream.substr(0, second + k), seconds(30)));
        std::this_thread::sleep_for(milliseconds(30));
        pacer.Exchange(stream.substr(second + k), true, [](const std::string&) { return false; }, seconds(30));
        const int status = pacer.WaitForExit(seconds(30));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
        EXPECT_EQ(pacer.raw_output(), stream);
    }
}

}  // namespace
