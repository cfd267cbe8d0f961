// The viewer's keys, said once in its table and read back from every place
// that shows them: the status line, the help (?), --help, the one command's
// --help and the README, which must agree; the status line's hints, whole
// or left out, in every state and window; and the pure parts in-process:
// the bytes of the terminal cut into keys, the hints fitted to a width, and
// the reader of the arguments.
#include "emulator.h"
#include "helpers.h"
#include "hints.h"
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// === The bytes of the terminal, cut into keys ===============================

struct Cut {
    const char* name;
    std::string bytes;
    Sekwencja::Rodzaj kind;
    std::size_t length;
    char final_byte;  // the byte, the Alt key's, or a sequence's last
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

class KeyBytes : public testing::TestWithParam<Cut> {};

// Each key whole, with what follows it left for the next; and every cut
// before its last byte waits for the rest, unless no more is coming.
TEST_P(KeyBytes, TakenWholeAndWaitedForWhenCut)
{
    const Cut& c = GetParam();
    const Sekwencja whole = pierwsza_sekwencja(c.bytes + "q", false);
    EXPECT_EQ(whole.rodzaj, c.kind);
    EXPECT_EQ(whole.dlugosc, c.length);
    if (c.final_byte != 0) {
        EXPECT_EQ(whole.znak, c.final_byte);
    }
    for (std::size_t at = 1; at < c.length; ++at) {
        SCOPED_TRACE(at);
        const std::string cut = c.bytes.substr(0, at);
        EXPECT_EQ(pierwsza_sekwencja(cut, false).rodzaj, Sekwencja::brak);
        const Sekwencja given_up = pierwsza_sekwencja(cut, true);
        EXPECT_EQ(given_up.dlugosc, at) << "no more is coming: all of it is one key";
        EXPECT_NE(given_up.rodzaj, Sekwencja::zwykly);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyBytes, testing::Values(
    Cut{"Letter", "b", Sekwencja::zwykly, 1, 'b'},
    Cut{"Space", " ", Sekwencja::zwykly, 1, ' '},
    Cut{"Down", "\x1b[B", Sekwencja::csi, 3, 'B'},
    Cut{"DownInTheKeypadsMode", "\x1bOB", Sekwencja::ss3, 3, 'B'},
    Cut{"CtrlDown", "\x1b[1;5B", Sekwencja::csi, 6, 'B'},
    Cut{"AltB", "\x1b" "b", Sekwencja::alt, 2, 'b'},
    Cut{"F2", "\x1bOQ", Sekwencja::ss3, 3, 'Q'},
    Cut{"F3", "\x1bOR", Sekwencja::ss3, 3, 'R'},
    Cut{"F5", "\x1b[15~", Sekwencja::csi, 5, '~'},
    Cut{"ShiftTab", "\x1b[Z", Sekwencja::csi, 3, 'Z'},
    Cut{"KeypadFive", "\x1b[E", Sekwencja::csi, 3, 'E'},
    Cut{"LinuxConsoleF1", "\x1b[[A", Sekwencja::obca, 4, 0},
    Cut{"SgrMouse", "\x1b[<64;10;5M", Sekwencja::csi, 11, 'M'},
    Cut{"X10Mouse", "\x1b[M`!!", Sekwencja::mysz_x10, 6, 0},
    Cut{"X10MouseOfAnyBytes", "\x1b[M\x1b[q", Sekwencja::mysz_x10, 6, 0},
    Cut{"PasteBegins", "\x1b[200~", Sekwencja::csi, 6, '~'}),
    [](const auto& info) { return std::string(info.param.name); });

// ESC before another ESC is the Esc key, and a sequence broken off by a
// byte that none holds ends before it, which is a key of its own.
TEST(KeyBytes, EscAndBrokenSequences)
{
    const Sekwencja esc = pierwsza_sekwencja("\x1b\x1b[B", false);
    EXPECT_EQ(esc.rodzaj, Sekwencja::esc);
    EXPECT_EQ(esc.dlugosc, 1U);
    EXPECT_EQ(pierwsza_sekwencja("\x1b", true).rodzaj, Sekwencja::esc);
    const Sekwencja broken = pierwsza_sekwencja("\x1b[1;\nq", false);
    EXPECT_EQ(broken.rodzaj, Sekwencja::obca);
    EXPECT_EQ(broken.dlugosc, 4U);
    EXPECT_EQ(pierwsza_sekwencja(std::string(100, ';').insert(0, "\x1b["), false).rodzaj, Sekwencja::obca);
    EXPECT_EQ(pierwsza_sekwencja("", true).rodzaj, Sekwencja::brak);
}

// === Hints fitted to a width ================================================

// At every width, the hints are a run of whole ones from the first, the
// longest that fits: never one cut, and never one left out before another.
TEST(Hints, WholeTheMostNeededFirst)
{
    const auto place = [](const Klawisz<Widz>& k) { return k.co[0] == Widz::dalej ? 0 : k.miejsce; };
    std::vector<std::pair<int, std::string>> placed;
    for (const Klawisz<Widz>& k : KLAWISZE_WIDZA) {
        if (k.podpowiedz != nullptr && place(k) > 0) {
            placed.emplace_back(place(k), k.podpowiedz);
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_GE(placed.size(), 10U);
    for (std::size_t width = 0; width <= 160; ++width) {
        SCOPED_TRACE(width);
        std::string expected;
        for (const auto& [p, hint] : placed) {
            const std::string more = (expected.empty() ? "" : "  ") + hint;
            if (expected.size() + more.size() > width) {
                break;
            }
            expected += more;
        }
        EXPECT_EQ(podpowiedzi(KLAWISZE_WIDZA, width, place), expected);
    }
}

// === The reader of the arguments ============================================

struct Read {
    std::vector<const char*> arguments;
    std::string done;  // what the options and the words did, in order
};

// The options of a program of four: one alone, one with a word, one with
// two, and one that may stand more than once.
std::string ReadBy(std::vector<const char*> arguments)
{
    static std::string done;
    done.clear();
    arguments.insert(arguments.begin(), "program");
    arguments.push_back(nullptr);
    std::vector<char*> argv;
    argv.reserve(arguments.size());
    for (const char* a : arguments) {
        argv.push_back(const_cast<char*>(a));
    }
    czytaj_argumenty(static_cast<int>(argv.size()) - 1, argv.data(),
                     {"program",
                      "Uzycie: program\n",
                      {{"--sam", [](char** /*slowa*/) { done += "sam "; }},
                       {"--jeden", [](char** slowa) { done += std::string("jeden:") + slowa[0] + " "; }, 1,
                        "--jeden chce slowa"},
                       {"--dwa", [](char** slowa) { done += std::string("dwa:") + slowa[0] + "," + slowa[1] + " "; }, 2,
                        "--dwa chce dwoch slow"},
                       {"--znowu", [](char** /*slowa*/) { done += "znowu "; }, 0, "", true}},
                      [](const char* slowo) { done += std::string("[") + slowo + "] "; },
                      true});
    return done;
}

// In any order, each option with its words, "--" making the rest words, "-"
// and a number words too.
TEST(ArgumentReader, TakesEachOptionWithItsWordsInAnyOrder)
{
    for (const Read& r : {
             Read{{}, ""},
             Read{{"--sam", "a"}, "sam [a] "},
             Read{{"a", "--sam"}, "[a] sam "},
             Read{{"--jeden", "--sam", "--dwa", "x", "y"}, "jeden:--sam dwa:x,y "},
             Read{{"--znowu", "--znowu", "-", "-5", "-.5"}, "znowu znowu [-] [-5] [-.5] "},
             Read{{"--", "--sam", "-h"}, "[--sam] [-h] "},
         }) {
        std::string words;
        for (const char* a : r.arguments) {
            words += std::string(a) + " ";
        }
        SCOPED_TRACE(words);
        EXPECT_EQ(ReadBy(r.arguments), r.done);
    }
}

struct Refused {
    std::vector<const char*> arguments;
    int status;
    const char* said;  // on standard error, as a regular expression
};

// --help, -h and --version end it before anything else is read, wherever
// they stand before "--"; a repeated option is refused as repeated, an
// unknown one as unknown, one without its words as its own says.
TEST(ArgumentReader, RefusesOnceInOneLine)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const Refused& r : {
             Refused{{"--sam", "--sam"}, 2, "^program: powtorzona opcja --sam \\(wiecej: program --help\\)\n$"},
             Refused{{"--jeden", "a", "b", "--jeden", "c"}, 2, "^program: powtorzona opcja --jeden "},
             Refused{{"--inna"}, 2, "^program: nieznana opcja --inna \\(wiecej: program --help\\)\n$"},
             Refused{{"--dwa", "x"}, 2, "^program: --dwa chce dwoch slow \\(wiecej: program --help\\)\n$"},
             Refused{{"--jeden"}, 2, "^program: --jeden chce slowa "},
             Refused{{"--inna", "--help"}, 0, "^$"},
             Refused{{"--sam", "--sam", "-h"}, 0, "^$"},
             Refused{{"--inna", "--version"}, 0, "^$"},
         }) {
        std::string words;
        for (const char* a : r.arguments) {
            words += std::string(a) + " ";
        }
        SCOPED_TRACE(words);
        EXPECT_EXIT((void)ReadBy(r.arguments), testing::ExitedWithCode(r.status), r.said);
    }
}

// === Each place that shows the keys =========================================

// What `command` prints to standard output.
std::string OutputOf(const std::vector<std::string>& command)
{
    Program program(Output::Pipe, false, Input::Pipe, command);
    program.Exchange("", true, [](const std::string&) { return false; }, seconds(30));
    (void)program.WaitForExit(seconds(30));
    return program.output();
}

// The lines of `text` from the one after `after` to the first that does
// not begin with two spaces.
std::vector<std::string> LinesAfter(const std::string& text, const std::string& after)
{
    std::vector<std::string> lines;
    std::size_t at = text.find(after);
    if (at == std::string::npos) {
        return lines;
    }
    at = text.find('\n', at) + 1;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        if (line.rfind("  ", 0) != 0) {
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

// The keys that lines of a help name: the words before the first two
// spaces after the two they begin with; lines that go on one above name
// none.
std::set<std::string> NamedIn(const std::vector<std::string>& lines)
{
    std::set<std::string> names;
    for (const std::string& line : lines) {
        if (line.size() > 2 && line[2] != ' ') {
            names.insert(line.substr(2, line.find("  ", 2) - 2));
        }
    }
    return names;
}

// The keys that the README's table of the keys while watching names.
std::set<std::string> NamedInTheReadme()
{
    std::ifstream file(PatternsFolder() + "/../README.md");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    std::size_t at = text.find("| key while watching | |");
    if (at == std::string::npos) {
        return names;
    }
    at = text.find('\n', text.find('\n', at) + 1) + 1;  // past the header's rule
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos && text[at] == '|'; at = end + 1) {
        std::string name = text.substr(at + 2, text.find(" |", at + 2) - at - 2);
        name.erase(std::remove(name.begin(), name.end(), '`'), name.end());
        names.insert(name == "space" ? "spacja" : name);
    }
    return names;
}

// The viewer's --help names every key as its help does, in the same lines;
// the one command's --help has those lines, so > among them, and the
// editor's, as the editor's --help has them; the README's table names the
// viewer's keys.
TEST(Keys, SaidTheSameInEachUsageAndInTheReadme)
{
    const std::vector<std::string> usage = LinesAfter(OutputOf(PacerCommand({"--help"})), "klawisze dzialaja tak:");
    ASSERT_FALSE(usage.empty());
    const std::string play = OutputOf(PlayCommand({"--help"}));
    EXPECT_EQ(LinesAfter(play, "W czasie gry:"), usage);
    const std::vector<std::string> editor =
        LinesAfter(OutputOf(EditorCommand({"--help"})), "albo wzor, ktory czyta gra-w-zycie-wzor.");
    ASSERT_FALSE(editor.empty());
    EXPECT_EQ(LinesAfter(play, "W edytorze:"), editor);
    const std::set<std::string> names = NamedIn(usage);
    EXPECT_EQ(names.count(">"), 1U);
    EXPECT_EQ(NamedInTheReadme(), names);
    for (const std::string& line : usage) {
        EXPECT_LE(line.size(), 80U) << line;
    }
}

// A stream of `boards` in a file, for the viewer to read at its own pace.
struct StreamFile {
    explicit StreamFile(const std::vector<Board>& boards) : file("keys-stream")
    {
        std::ofstream(file.path(), std::ios::binary) << Stream(boards);
    }
    TemporaryFile file;
};

// The viewer with `arguments` on a terminal `columns` wide, reading `stream`.
std::vector<std::string> ViewerReading(const StreamFile& stream, const std::vector<std::string>& arguments)
{
    return {"sh", "-c", "exec " + ShellWords(PacerCommand(arguments)) + " < " + ShellQuote(stream.file.path())};
}

// The status line's hints, the help's lines and --help name the same keys,
// and the help's lines are --help's: under gra-w-zycie-graj, where e is a
// key, in a window wide enough for every hint.
TEST(ViewerKeys, SaidTheSameOnTheStatusLineInTheHelpAndInTheUsage)
{
    SKIP_ON_WINDOWS();
    const StreamFile stream(Game(Board::With({{34, 10}, {35, 10}, {36, 10}}), 40));
    const TemporaryFile edited("keys-edited");
    Watched game(ViewerReading(stream, {"--edycja", edited.path(), "0.1"}), 200);
    ASSERT_TRUE(game.terminal().started());
    ASSERT_TRUE(game.Until([&] { return game.Generation() == 0 && game.status().find("okres") != std::string::npos; }))
        << game.screen().text();
    std::set<std::string> hinted = {"?"};
    const std::string hints = ReadStatus(game.status()).hints;
    for (std::size_t at = 0; at < hints.size();) {
        const std::size_t end = std::min(hints.find("  ", at), hints.size());
        const std::string hint = hints.substr(at, end - at);
        const std::string name = hint.substr(0, hint.find(": "));
        hinted.insert(name == "+/-" ? "+ / -" : name);
        at = end + 2;
    }
    game.Press("?");
    ASSERT_TRUE(game.Until([&] { return game.screen().line(0) == "Klawisze w czasie gry"; })) << game.screen().text();
    std::vector<std::string> help;
    for (int row = 2; row < kRows && !game.screen().line(row).empty(); ++row) {
        help.push_back(game.screen().line(row));
    }
    const std::vector<std::string> usage = LinesAfter(OutputOf(PacerCommand({"--help"})), "klawisze dzialaja tak:");
    EXPECT_EQ(help, usage);
    EXPECT_EQ(NamedIn(help), hinted);
    game.Press("q");
    game.Press("q");
    EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
}

// The README's example lines of the status line, in windows of 80 and 120
// columns, are the viewer's own under gra-w-zycie-graj: the blinker at 10
// generations a second, at generation 12.
TEST(ViewerKeys, TheReadmesExampleLinesAreTheRealOnes)
{
    SKIP_ON_WINDOWS();
    std::ifstream file(PatternsFolder() + "/../README.md");
    std::vector<std::string> examples;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("    pokolenie ", 0) == 0) {
            examples.push_back(line.substr(4));
        }
    }
    ASSERT_EQ(examples.size(), 2U);
    const StreamFile stream(Game(Board::With({{34, 10}, {35, 10}, {36, 10}}), 40));
    const TemporaryFile edited("readme-edited");
    for (const std::string& example : examples) {
        SCOPED_TRACE(example);
        const int columns = example.size() <= 80 ? 80 : 120;
        Watched game(ViewerReading(stream, {"--edycja", edited.path(), "10"}), columns);
        ASSERT_TRUE(game.terminal().started());
        ASSERT_TRUE(game.Until([&] { return game.Generation() >= 12; })) << game.screen().text();
        EXPECT_EQ(game.status(), example);
    }
}

struct StepCase {
    const char* name;
    int from;  // the generation shown, paused, when the key is pressed
    const char* key;
    int to;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ViewerSteps : public testing::TestWithParam<StepCase> {};

// b, r and n from generation 0, 1 and 2, paused: each shows the board that
// it goes to, under its number, and stays paused.
TEST_P(ViewerSteps, GoWhereTheySayFromEachGeneration)
{
    SKIP_ON_WINDOWS();
    const StepCase& c = GetParam();
    std::mt19937 random(38);
    const std::vector<Board> boards = Game(BoardAtRandom(random, 3), 30);
    const StreamFile stream(boards);
    Watched game(ViewerReading(stream, {"0.1"}));
    ASSERT_TRUE(game.terminal().started());
    const auto shows = [&](int generation) {
        return [&game, &boards, generation] {
            return game.Generation() == generation && game.Pace() == "pauza" &&
                   game.screen().board() == boards[static_cast<std::size_t>(generation)];
        };
    };
    ASSERT_TRUE(game.Until([&] { return game.Generation() == 0; })) << game.screen().text();
    game.Press(" ");
    ASSERT_TRUE(game.Until(shows(0))) << game.screen().text();
    for (int g = 1; g <= c.from; ++g) {
        game.Press("n");
        ASSERT_TRUE(game.Until(shows(g))) << game.screen().text();
    }
    game.Press(c.key);
    ASSERT_TRUE(game.Until(shows(c.to), seconds(10))) << c.key << " from " << c.from << ":\n" << game.screen().text();
    game.Press("q");
    EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewerSteps, testing::Values(
    StepCase{"BackFrom0", 0, "b", 0},
    StepCase{"BackFrom1", 1, "b", 0},
    StepCase{"BackFrom2", 2, "b", 1},
    StepCase{"BackTwiceFrom2", 2, "bb", 0},
    StepCase{"StartFrom1", 1, "r", 0},
    StepCase{"StartFrom2", 2, "r", 0},
    StepCase{"OnFrom0", 0, "n", 1},
    StepCase{"OnAndBackFrom1", 1, "nb", 1},
    StepCase{"ArrowsAndFunctionKeysDoNothing", 1, "\x1b[B\x1b[1;5B\x1b" "b\x1bOQ\x1bOR\x1b[Z\x1b[E\x1b[A", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ViewCase {
    const char* name;
    const char* keys;  // from the board to the view
    bool colour;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewerViews : public testing::TestWithParam<ViewCase> {};

// In colour, the live cells are bold and green, and so are the graph's
// columns; the graph's axis and numbers, the help and the status line are
// the terminal's own. Without colour, nothing is.
TEST_P(ViewerViews, ColouredOnlyWhereCellsLive)
{
    SKIP_ON_WINDOWS();
    const ViewCase& c = GetParam();
    std::mt19937 random(39);
    const std::vector<Board> boards = Game(BoardAtRandom(random, 3), 30);
    const StreamFile stream(boards);
    const std::string colour = c.colour ? "export TERM=xterm-256color; unset NO_COLOR; " : "export NO_COLOR=1; ";
    Watched game({"sh", "-c", colour + "exec " + ShellWords(PacerCommand({"0.1"})) + " < " +
                                  ShellQuote(stream.file.path())});
    ASSERT_TRUE(game.terminal().started());
    ASSERT_TRUE(game.Until([&] { return game.Generation() == 0 && game.screen().board() == boards[0]; }))
        << game.screen().text();
    game.Press(c.keys);
    const std::string view = c.keys;
    const bool help = !view.empty() && view.back() == '?';
    const auto drawn = [&] {
        const Emulator& screen = game.screen();
        if (help && screen.line(0) != "Klawisze w czasie gry") {
            return false;
        }
        if (view == "g" && screen.character(0, 4) != '|' && screen.character(0, 4) != 0x2502U) {
            return false;
        }
        for (int row = 0; row <= kRows; ++row) {
            for (int column = 0; column < OnTerminal::kColumns; ++column) {
                const bool bold = screen.bold(row, column);
                const int colour = screen.foreground(row, column);
                const bool cells = row < kRows && view.empty() && column < kColumns;
                const bool columns = row < kRows && view == "g" && column >= 5;
                if (cells && c.colour) {
                    const bool live = boards[0].lines[row][column] == '1';
                    if (bold != live || (colour == 2) != live) {
                        return false;  // the live cells bold and green, the dead ones dim
                    }
                } else if (columns && c.colour) {
                    if (screen.character(row, column) != ' ' && (!bold || colour != 2)) {
                        return false;  // a column in the live cells' colour
                    }
                } else if (bold || colour != -1) {
                    return false;  // the axis, the help, the status line, or no colour at all
                }
            }
        }
        return true;
    };
    ASSERT_TRUE(game.Until(drawn, seconds(10))) << game.screen().text();
    game.Press(help ? "qq" : "q");
    EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewerViews, testing::Values(
    ViewCase{"Board", "", true}, ViewCase{"Graph", "g", true}, ViewCase{"Help", "?", true},
    ViewCase{"HelpOverTheGraph", "g?", true}, ViewCase{"BoardWithoutColour", "", false},
    ViewCase{"GraphWithoutColour", "g", false}, ViewCase{"HelpWithoutColour", "?", false}),
    [](const auto& info) { return std::string(info.param.name); });

// === The status line in every state =========================================

struct StatusCase {
    std::string name;
    int columns;
    bool fate;     // the stream is a game's, whose fate is known at once
    bool paused;
    bool editing;  // started as gra-w-zycie-graj starts it
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ViewerStatus : public testing::TestWithParam<StatusCase> {};

// The status line in each state, on the board, on the graph and with the
// help open, in windows narrow and wide: its head whole, then "?: pomoc",
// then each hint that fits whole in its order (while paused, "spacja:
// dalej" first), none cut.
TEST_P(ViewerStatus, HintsWholeInTheirOrderAsFarAsTheyFit)
{
    SKIP_ON_WINDOWS();
    const StatusCase& c = GetParam();
    const std::vector<Board> boards =
        c.fate ? Game(Board::With({{34, 10}, {35, 10}, {36, 10}}), 40) : BoardsAtRandom(40, 41, 3);
    const StreamFile stream(boards);
    const TemporaryFile edited("status-edited");
    std::vector<std::string> arguments = {"0.1"};
    if (c.editing) {
        arguments.insert(arguments.begin(), {"--edycja", edited.path()});
    }
    Watched game(ViewerReading(stream, arguments), c.columns);
    ASSERT_TRUE(game.terminal().started());
    std::string head = "pokolenie 0  zywe " + std::to_string(boards[0].population()) + "  ";
    head += c.paused ? "pauza" : "0.1/s";
    if (c.fate) {
        head += "  okres 2 od pokolenia 0";
    }
    const std::string expected = StatusLineFor(head, c.paused, c.editing, c.columns);
    const auto shown = [&](const std::string& line) { return [&game, line] { return game.status() == line; }; };
    ASSERT_TRUE(game.Until([&] { return game.Generation() == 0; })) << game.screen().text();
    if (c.paused) {
        game.Press(" ");
    }
    ASSERT_TRUE(game.Until(shown(expected))) << "expected: " << expected << "\n" << game.screen().text();
    game.Press("g");
    ASSERT_TRUE(game.Until([&] { return !game.screen().ShowsABoard(); })) << game.screen().text();
    EXPECT_EQ(game.status(), expected) << "on the graph";
    game.Press("?");
    const std::string helping = (head + "  dowolny klawisz: powrot").substr(0, static_cast<std::size_t>(c.columns));
    ASSERT_TRUE(game.Until(shown(helping))) << "expected: " << helping << "\n" << game.screen().text();
    game.Press("x");
    ASSERT_TRUE(game.Until(shown(expected))) << "after the help\n" << game.screen().text();
    game.Press("q");
    EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
}

std::vector<StatusCase> StatusCases()
{
    std::vector<StatusCase> cases;
    for (const int columns : {40, 72, 80, 81, 120, 200}) {
        for (const bool fate : {false, true}) {
            for (const bool paused : {false, true}) {
                for (const bool editing : {false, true}) {
                    cases.push_back({std::to_string(columns) + (fate ? "Fate" : "") + (paused ? "Paused" : "") +
                                         (editing ? "UnderPlay" : "Alone"),
                                     columns, fate, paused, editing});
                }
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(States, ViewerStatus, testing::ValuesIn(StatusCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
