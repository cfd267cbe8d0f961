// How a game ends, as gra-w-zycie-wolno tells it: the first generation whose
// board comes again, and after how many generations, or that it dies out or
// stands still. Every fate expected here is found with the rule's own step
// made in the tests, every board kept, independently of the viewer: for
// every pattern in wzory/ and for random boards, through --koniec; its
// refusals of a stream cut short or not the game's; and on a terminal, the
// fate in the status line, > to it and b and n after it.
#include "emulator.h"
#include "helpers.h"
#include "hints.h"
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace std::chrono;

// The game's dialogue before its first clear, in the streams made here.
const std::string kDialogue = Session::Dialogue(1);

// The fate of the game that starts from `start`, in the status line's
// words: found by keeping every board until one comes again.
std::string FateOf(const Board& start)
{
    std::map<std::vector<std::string>, int> seen;
    std::vector<Board> boards;
    for (Board board = start;; board = Step(board)) {
        const int generation = static_cast<int>(boards.size());
        const auto [at, fresh] = seen.emplace(board.lines, generation);
        if (!fresh) {
            const int from = at->second;
            const int period = generation - from;
            const std::string since = " od pokolenia " + std::to_string(from);
            if (boards[static_cast<std::size_t>(from)].population() == 0) {
                return "martwe" + since;
            }
            return period == 1 ? "stale" + since : "okres " + std::to_string(period) + since;
        }
        boards.push_back(board);
    }
}

struct Ran {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs the shell's `command`, gives it `input`, and waits for its end.
// Every command here writes something, a fate or why there is none; one
// that Wine did not start is run again.
Ran RunShell(const std::string& command, const std::string& input = "")
{
    for (int start = 1;; ++start) {
        Program program(Output::Pipe, false, Input::Pipe, {"sh", "-c", command});
        program.Exchange(input, true, [](const std::string&) { return false; }, seconds(120));
        Ran ran;
        ran.status = program.WaitForExit(seconds(60));
        ran.output = program.raw_output();
        ran.errors = program.errors();
        if (!WineDidNotStart(ran.status, ran.output, ran.errors)) {
            return ran;
        }
        if (start == kWineStarts) {
            ADD_FAILURE() << "Wine did not start " << command << ", " << kWineStarts << " times";
            return ran;
        }
        (void)std::fprintf(stderr, "Wine did not start %s (status 1, nothing written); starting it again\n",
                           command.c_str());
    }
}

std::string Viewer(const std::vector<std::string>& arguments)
{
    return ShellWords(PacerCommand(arguments));
}

// The board that a pattern of wzory/ starts from.
Board Started(const std::string& pattern)
{
    std::ifstream file(PatternsFolder() + "/" + pattern, std::ios::binary);
    return FromDialogue(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

void ExpectTold(const Ran& ran, const std::string& fate)
{
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << DescribeStatus(ran.status) << ran.errors;
    EXPECT_EQ(ran.output, fate + "\n");
    EXPECT_EQ(ran.errors, "");
}

// Every pattern in wzory/, through the game (and the converter, for a
// pattern file), ends as the rule says, told in one line and nothing else;
// the pace, if one is given, makes no difference. The three that the
// README tells of are also checked as it tells them.
TEST(Fate, OfEveryPatternInWzoryAgainstTheRule)
{
    const std::map<std::string, std::string> told = {{"r-pentomino.txt", "okres 2 od pokolenia 906"},
                                                     {"zoladz.txt", "okres 2 od pokolenia 821"},
                                                     {"dzialo-gospera.txt", "okres 60 od pokolenia 23"}};
    std::vector<std::string> names;
    DIR* folder = opendir(PatternsFolder().c_str());
    ASSERT_NE(folder, nullptr);
    for (const dirent* entry; (entry = readdir(folder)) != nullptr;) {
        if (entry->d_name[0] != '.') {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 8u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        const std::string path = PatternsFolder() + "/" + name;
        const bool rle = name.size() > 4 && name.compare(name.size() - 4, 4, ".rle") == 0;
        std::string dialogue;
        if (rle) {
            const Ran converted = RunShell(ShellWords(ConverterCommand({path})));
            ASSERT_EQ(converted.status, 0) << converted.errors;
            dialogue = converted.output;
        } else {
            std::ifstream file(path, std::ios::binary);
            dialogue.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        const std::string fate = FateOf(FromDialogue(dialogue));
        if (told.count(name) != 0) {
            EXPECT_EQ(fate, told.at(name)) << "the rule made here";
        }
        const std::string viewer = Viewer(i % 2 == 0 ? std::vector<std::string>{"--koniec"}
                                                     : std::vector<std::string>{"0.1", "--koniec"});
        std::string command = rle ? ShellWords(ConverterCommand({path})) + " | " + ShellCommand()
                                  : ShellCommand() + " < " + ShellQuote(path);
        command += " | ";
        command += viewer;
        ExpectTold(RunShell(command), fate);
    }
}

// Random boards of every density, and a few whose end is plain: nothing, a
// cell that dies, a block, a blinker.
TEST(Fate, OfRandomBoardsAgainstTheRule)
{
    std::vector<Board> starts = {Board(), Board::With({{1, 1}}), Board::With({{69, 19}, {70, 19}, {69, 20}, {70, 20}}),
                                 Board::With({{1, 10}, {1, 11}, {1, 12}})};
    std::mt19937 random(35);
    for (int i = 0; i < 16; ++i) {
        starts.push_back(BoardAtRandom(random, 2 + static_cast<unsigned>(i) % 6));
    }
    for (const Board& start : starts) {
        SCOPED_TRACE(testing::PrintToString(start));
        ExpectTold(RunShell(ShellCommand() + " | " + Viewer({"--koniec"}), Pairs(start) + "0\n"), FateOf(start));
    }
}

// Games whose cycle begins on either side of a board that the search keeps
// on the way (every 16 generations): one before it, at it, one after it,
// each told from its own generation, never the kept board's.
TEST(Fate, BeginsWhereItDoesOnEitherSideOfABoardKept)
{
    // How many games have been told whose S is one before a kept board
    // (-1), at one (0) and one after one (1).
    std::map<int, int> found = {{-1, 0}, {0, 0}, {1, 0}};
    const std::map<int, int> wanted = {{-1, 3}, {0, 3}, {1, 3}};
    std::mt19937 random(57);
    for (int tries = 0; tries < 3000 && found != wanted; ++tries) {
        const Board start = BoardAtRandom(random, 2 + static_cast<unsigned>(tries) % 5);
        const std::string fate = FateOf(start);
        const int from = std::stoi(fate.substr(fate.rfind(' ') + 1));
        const int edge = from % 16 == 15 ? -1 : from % 16;
        if (from < 16 || found.count(edge) == 0 || found[edge] == 3) {
            continue;
        }
        ++found[edge];
        SCOPED_TRACE(fate);
        ExpectTold(RunShell(ShellCommand() + " | " + Viewer({"--koniec"}), Pairs(start) + "0\n"), fate);
    }
    EXPECT_EQ(found, wanted);
}

struct RefusalCase {
    const char* name;
    std::string stream;
    const char* why;  // what the line says
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FateRefused : public testing::TestWithParam<RefusalCase> {};

// A stream that ends before the fate is known, or that is not the game's,
// is told in one line on standard error, with status 1, and nothing on
// standard output.
TEST_P(FateRefused, InOneLineWithStatusOne)
{
    const RefusalCase& c = GetParam();
    const Ran ran = RunShell(Viewer({"--koniec"}), c.stream);
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 1) << DescribeStatus(ran.status);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors.rfind("gra-w-zycie-wolno: ", 0), 0u) << ran.errors;
    EXPECT_EQ(ran.errors.find('\n'), ran.errors.size() - 1) << "not one line: " << ran.errors;
    EXPECT_NE(ran.errors.find(c.why), std::string::npos) << ran.errors;
}

const std::vector<Board> kStart = Game(Board::With({{35, 9}, {36, 9}, {34, 10}, {35, 10}, {35, 11}}), 40);

std::vector<Board> WithOneChanged()
{
    std::vector<Board> boards = kStart;
    boards[20].set(1, 1, !boards[20].alive(1, 1));
    return boards;
}

INSTANTIATE_TEST_SUITE_P(Streams, FateRefused, testing::Values(
    RefusalCase{"CutShort", Stream(kStart, kDialogue), "wejscie skonczylo sie na pokoleniu 39, zanim"},
    RefusalCase{"CutInABoard", Stream(kStart, kDialogue).substr(0, Stream(kStart, kDialogue).size() - 700), "wejscie skonczylo sie"},
    RefusalCase{"CutAfterTheDialogue", Session::Dialogue(1) + kClear, "nie ma w nim planszy"},
    RefusalCase{"NoBoardAtAll", "hello\n", "to nie jest wyjscie gry w zycie"},
    RefusalCase{"Nothing", "", "to nie jest wyjscie gry w zycie"},
    RefusalCase{"ABoardNotTheRules", Stream(WithOneChanged(), kDialogue), "pokolenie 20 nie wynika z poprzedniego"},
    RefusalCase{"TextBetweenBoards",
                Stream({kStart[0], kStart[1]}, kDialogue) + "hello\n" + kClear + Stream({kStart[2]}, kDialogue).substr(Stream({}, kDialogue).size()),
                "po pokoleniu 1 nie ma planszy"},
    RefusalCase{"TextTooLongForABoard", Session::Dialogue(1) + kClear + std::string(70000, '0'),
                "po dialogu nie ma planszy"}),
    [](const auto& info) { return std::string(info.param.name); });

// On a terminal too, --koniec writes the one line and nothing else, and
// leaves the terminal's settings as they were.
TEST(Fate, ToATerminalTheLineAloneAndTheTerminalLeftAlone)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "a Windows program under Wine has no terminal of its own";
    }
    OnTerminal viewer(Input::Pipe, PacerCommand({"--koniec"}));
    ASSERT_TRUE(viewer.started());
    const termios before = viewer.InitialSettings();
    viewer.Type(Stream(Game(Board::With({{34, 10}, {35, 10}, {36, 10}}), 5), kDialogue));
    viewer.CloseInput();
    std::string written;
    const auto deadline = steady_clock::now() + seconds(30);
    for (std::string bytes; !(bytes = viewer.Read(deadline)).empty();) {
        written += bytes;
    }
    const int status = viewer.WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    EXPECT_EQ(written, "okres 2 od pokolenia 0\r\n");
    EXPECT_TRUE(SameSettings(viewer.Settings(), before));
    EXPECT_EQ(viewer.errors(), "");
}

// The fate stands in the status line right after the pace, found ahead of
// the board shown: here while the first board stands, paused. > shows its
// first generation, paused, and b and n step back and on from there, each
// board the rule's.
TEST(FateOnTheScreen, SaidAfterThePaceThenShownByGreaterThan)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the Windows build reads its keys from a console, not from a terminal";
    }
    const std::string pattern = ShellQuote(PatternsFolder() + "/r-pentomino.txt");
    Watched game({"sh", "-c", ShellCommand() + " < " + pattern + " | " + Viewer({"0.1"})});
    ASSERT_TRUE(game.terminal().started());
    ASSERT_TRUE(game.Until([&] { return game.Generation() == 0; })) << game.screen().text();
    game.Press(" ");
    ASSERT_TRUE(game.Until([&] {
        return game.status() ==
               StatusLineFor("pokolenie 0  zywe 5  pauza  okres 2 od pokolenia 906", true, false, OnTerminal::kColumns);
    })) << game.screen().text();
    const std::vector<Board> boards = Game(Started("r-pentomino.txt"), 909);
    EXPECT_EQ(game.screen().board(), boards[0]);
    struct Step {
        const char* key;
        int generation;
    };
    // The boards the viewer shows, by the generation its status line gives.
    std::map<int, Board> shown;
    for (const Step& step : {Step{">", 906}, Step{"b", 905}, Step{"b", 904}, Step{"n", 905}, Step{"n", 906},
                             Step{"n", 907}, Step{"n", 908}, Step{">", 906}}) {
        SCOPED_TRACE(step.key);
        game.Press(step.key);
        ASSERT_TRUE(game.Until([&] {
            return game.status().rfind("pokolenie " + std::to_string(step.generation) + "  ", 0) == 0 &&
                   game.screen().board() == boards[static_cast<std::size_t>(step.generation)];
        })) << game.screen().text();
        EXPECT_NE(game.status().find("  pauza  okres 2 od pokolenia 906  ?: pomoc  spacja: dalej"), std::string::npos)
            << game.status();
        shown[step.generation] = game.screen().board();
    }
    // What the viewer says, against what it shows: board 906 comes again 2
    // generations later, and board 905 does not.
    EXPECT_EQ(shown[908], shown[906]);
    EXPECT_NE(shown[907], shown[905]);
    game.Press("q");
    EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
}

// Before the fate is known (here it never is: the boards are no game's),
// > shows the last board read so far, paused, and the status line says no
// fate; its hint is ">: do konca", among the last of the keys.
TEST(FateOnTheScreen, GreaterThanShowsTheLastBoardReadWhileTheFateIsNotKnown)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the Windows build reads its keys from a console, not from a terminal";
    }
    const std::vector<Board> boards = BoardsAtRandom(30, 36, 4);
    const TemporaryFile stream("fate-stream");
    std::ofstream(stream.path(), std::ios::binary) << Stream(boards, kDialogue);
    Watched game({"sh", "-c", "exec " + Viewer({"1"}) + " < " + ShellQuote(stream.path())}, 160);
    ASSERT_TRUE(game.terminal().started());
    ASSERT_TRUE(game.Until([&] { return game.Generation() == 0; })) << game.screen().text();
    game.Press(" ");
    ASSERT_TRUE(game.Until([&] { return game.status().find("  pauza  ?: pomoc  spacja: dalej  ") != std::string::npos; }))
        << game.screen().text();
    // Each > shows the last board read when it is pressed; the viewer reads
    // them all, though paused.
    int shown = 0;
    for (int tries = 0; tries < 100 && shown < 29; ++tries) {
        game.Press(">");
        (void)game.Until([&] { return game.Generation() > shown; }, seconds(2));
        shown = std::max(shown, game.Generation());
    }
    ASSERT_EQ(shown, 29) << game.screen().text();
    ASSERT_TRUE(game.Until([&] { return game.screen().board() == boards[29]; })) << game.screen().text();
    EXPECT_EQ(game.status(),
              StatusLineFor("pokolenie 29  zywe " + std::to_string(boards[29].population()) + "  pauza", true, false, 160));
    game.Press("b");
    ASSERT_TRUE(game.Until([&] { return game.Generation() == 28 && game.screen().board() == boards[28]; }))
        << game.screen().text();
    game.Press("q");
    EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
}

// Streams with no end that are not the game's: --koniec says so once its
// buffer of 64 KiB shows that no board can come, with status 1, wherever
// the endless text begins: at the start, after the dialogue, or after
// boards.
struct EndlessCase {
    const char* name;
    std::string before;  // what comes before `yes 0101` without end
    const char* why;
};

void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.name; }

class FateOfAnEndlessStream : public testing::TestWithParam<EndlessCase> {};

TEST_P(FateOfAnEndlessStream, IsRefusedWithinTheBuffer)
{
    const EndlessCase& c = GetParam();
    const Ran ran = RunShell("{ cat; yes 0101; } | " + Viewer({"--koniec"}), c.before);
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 1) << DescribeStatus(ran.status);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors.rfind(std::string("gra-w-zycie-wolno: to nie jest wyjscie gry w zycie: ") + c.why, 0), 0u)
        << ran.errors;
    EXPECT_EQ(ran.errors.find('\n'), ran.errors.size() - 1) << "not one line: " << ran.errors;
}

INSTANTIATE_TEST_SUITE_P(Streams, FateOfAnEndlessStream, testing::Values(
    EndlessCase{"AtTheStart", "", "na poczatku nie ma planszy 70 x 20"},
    EndlessCase{"AfterTheDialogue", kDialogue + kClear, "po dialogu nie ma planszy 70 x 20"},
    EndlessCase{"AfterBoards", Stream({kStart[0], kStart[1], kStart[2]}, kDialogue), "po pokoleniu 2 nie ma planszy 70 x 20"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream that begins with a board, with no dialogue and no clear before
// it, has that board as generation 0: the fate is the game's own, with LF
// or CR LF line ends.
TEST(Fate, OfAStreamThatBeginsWithABoard)
{
    const Board r_pentomino = Board::With({{42, 6}, {43, 6}, {41, 7}, {42, 7}, {42, 8}});
    const Board blinker = Board::With({{34, 10}, {35, 10}, {36, 10}});
    for (const std::string eol : {"\n", "\r\n"}) {
        for (const Board& start : {r_pentomino, blinker}) {
            SCOPED_TRACE(FateOf(start) + (eol == "\n" ? ", LF" : ", CR LF"));
            const std::string stream = Stream(Game(start, 920), "", eol).substr(kClear.size());
            ExpectTold(RunShell(Viewer({"--koniec"}), stream), FateOf(start));
        }
    }
}

// Every output of --koniec that can fail: the fate not written is said in
// one line on standard error, with status 1.
TEST(Fate, NotWrittenIsSaidWithStatusOne)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "Wine gives a Windows program no /dev/full";
    }
    struct Case {
        const char* name;
        const char* output;
        const char* why;
    };
    const std::string game = ShellCommand() + " < " + ShellQuote(PatternsFolder() + "/r-pentomino.txt") + " | ";
    for (const Case& c : {Case{"ToAFullDisk", "> /dev/full", "brak miejsca na dysku"},
                          Case{"ToNoOutput", ">&-", ""}}) {
        SCOPED_TRACE(c.name);
        const Ran ran = RunShell(game + Viewer({"--koniec"}) + " " + c.output);
        EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 1) << DescribeStatus(ran.status);
        EXPECT_EQ(ran.errors.rfind("gra-w-zycie-wolno: nie da sie pisac na standardowe wyjscie: ", 0), 0u) << ran.errors;
        EXPECT_NE(ran.errors.find(c.why), std::string::npos) << ran.errors;
        EXPECT_EQ(ran.errors.find('\n'), ran.errors.size() - 1) << "not one line: " << ran.errors;
    }
}

// On a terminal the fate is known from the first board alone, found with
// the rule ahead of the stream, which has brought nothing more. > then goes
// to S, whose boards the viewer makes with the rule, b steps back among
// them, and once the stream comes it is checked up to S, not shown, and n
// shows its next board. A stream with a board off the rule on the way has
// no fate: the status line says none then. A stream that begins with its
// first board, with no dialogue and no clear, is the same.
TEST(FateOnTheScreen, KnownFromTheFirstBoardAndGreaterThanBeforeTheStreamComes)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the Windows build reads its keys from a console, not from a terminal";
    }
    const Board start = Board::With({{42, 6}, {43, 6}, {41, 7}, {42, 7}, {42, 8}});
    const std::vector<Board> boards = Game(start, 920);
    const std::string fate = "okres 2 od pokolenia 906";
    struct Case {
        const char* name;
        bool dialogue;  // or the stream begins with its first board
        long long off;  // the board replaced by one off the rule, or -1
    };
    for (const Case& c : {Case{"TheGame", true, -1}, Case{"OffTheRuleAt500", true, 500},
                          Case{"TheGameFromItsFirstBoard", false, -1},
                          Case{"OffTheRuleAt500FromItsFirstBoard", false, 500}}) {
        SCOPED_TRACE(c.name);
        const bool dialogue = c.dialogue;
        const long long off = c.off;
        OnTerminal viewer(Input::Pipe, PacerCommand({"10"}));
        ASSERT_TRUE(viewer.started());
        Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
        const std::size_t skipped = dialogue ? 0 : Stream({}, kDialogue).size();
        const std::string whole = Stream(boards, kDialogue).substr(skipped);
        const std::size_t first = Stream({boards[0]}, kDialogue).size() - skipped;
        viewer.Type(whole.substr(0, first));
        const auto at = [&](int generation, const std::string& told) {
            return ReadUntil(viewer, screen, [&] {
                const Status status = ReadStatus(screen.line(kRows));
                return status.generation == generation && status.fate == told &&
                       screen.board() == boards[static_cast<std::size_t>(generation)];
            }, steady_clock::now() + seconds(30));
        };
        ASSERT_TRUE(at(0, fate)) << screen.text();
        viewer.TypeAtTerminal(">");
        ASSERT_TRUE(at(906, fate)) << screen.text();
        viewer.TypeAtTerminal("b");
        ASSERT_TRUE(at(905, fate)) << screen.text();
        viewer.TypeAtTerminal("n");
        ASSERT_TRUE(at(906, fate)) << screen.text();
        std::vector<Board> rest = boards;
        if (off >= 0) {
            rest[static_cast<std::size_t>(off)].set(1, 1, !rest[static_cast<std::size_t>(off)].alive(1, 1));
        }
        viewer.Type(Stream(rest, kDialogue).substr(skipped + first));
        viewer.TypeAtTerminal("n");
        ASSERT_TRUE(at(907, off < 0 ? fate : "")) << screen.text();
        viewer.TypeAtTerminal("q");
        EXPECT_EQ(viewer.WaitForExit(seconds(10)), 0);
    }
}

}  // namespace
