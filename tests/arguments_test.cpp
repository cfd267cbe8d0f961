// What the programs around the game say of their arguments and of the
// files they cannot read: --help and --version wherever they stand, an
// unknown option named, and a file refused in one line of Polish that
// names it cleaned of anything a terminal would act on.
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono;

struct Said {
    int status;
    std::string out;
    std::string errors;
};

// What `command` prints and how it ends, with nothing on its standard
// input; a Windows build's CR LF line ends are taken as LF.
Said SaidBy(const std::vector<std::string>& command)
{
    Program program(Output::Pipe, false, Input::Pipe, command);
    program.Exchange("", true, [](const std::string&) { return false; }, seconds(30));
    const int status = program.WaitForExit(seconds(30));
    std::string errors = program.errors();
    errors.erase(std::remove(errors.begin(), errors.end(), '\r'), errors.end());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, program.output(), errors};
}

struct Companion {
    const char* label;
    const char* name;
    std::vector<std::string> (*command)(const std::vector<std::string>&);
    const char* argument;  // one that it takes, to stand before --help
};

void PrintTo(const Companion& c, std::ostream* os) { *os << c.label; }

class CompanionArguments : public testing::TestWithParam<Companion> {};

// --help (or -h) and --version after another argument, as before it; an option
// that the program does not know is named, cleaned, in one line, with
// status 2 and nothing on standard output.
TEST_P(CompanionArguments, HelpAnywhereAndUnknownOptionsNamed)
{
    const Companion& c = GetParam();
    const std::string name = c.name;
    for (const auto& words : {std::vector<std::string>{"--help"}, std::vector<std::string>{c.argument, "--help"},
                              std::vector<std::string>{"-h"}, std::vector<std::string>{c.argument, "-h"}}) {
        SCOPED_TRACE(ShellWords(words));
        const Said help = SaidBy(c.command(words));
        EXPECT_EQ(help.status, 0) << help.errors;
        EXPECT_EQ(help.out.rfind("Uzycie: ", 0), 0U) << help.out;
        EXPECT_NE(help.out.find(name), std::string::npos) << help.out;
    }
    const Said version = SaidBy(c.command({c.argument, "--version"}));
    EXPECT_EQ(version.status, 0) << version.errors;
    EXPECT_EQ(version.out.rfind(name + " 1.", 0), 0U) << version.out;

    struct Unknown {
        std::string option;
        std::string shown;
    };
    for (const Unknown& u : {Unknown{"--nie-ma-takiej", "--nie-ma-takiej"}, Unknown{"-x", "-x"},
                             Unknown{"--kolor\x1b[2J\x9b" "31m", "--kolor?[2J?31m"}}) {
        SCOPED_TRACE(u.shown);
        const Said said = SaidBy(c.command({u.option}));
        EXPECT_EQ(said.status, 2);
        EXPECT_EQ(said.out, "");
        if (WindowsBuild() && u.shown != u.option) {
            continue;  // Wine passes the bytes of an argument through a code page
        }
        std::string line = name + ": nieznana opcja ";
        line.append(u.shown).append(" (wiecej: ").append(name).append(" --help)\n");
        EXPECT_EQ(said.errors, line);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, CompanionArguments, testing::Values(
    Companion{"Viewer", "gra-w-zycie-wolno", PacerCommand, "5"},
    Companion{"Editor", "gra-w-zycie-edytor", EditorCommand, "plik.txt"},
    Companion{"OneCommand", "gra-w-zycie-graj", PlayCommand, "plik.txt"},
    Companion{"Converter", "gra-w-zycie-wzor", ConverterCommand, "plik.rle"},
    Companion{"Census", "gra-w-zycie-spis", CensusCommand, "0"}),
    [](const auto& info) { return std::string(info.param.label); });

struct Refusal {
    std::vector<std::string> command;
    std::string line;  // on standard error, after "program: "
};

// Arguments read in one pass are refused for what they are: an option given
// twice as repeated, whatever stands between, an option without its word as
// such, the pace and the files as before; each in one line, status 2, and
// nothing on standard output. After "--", -h is an argument like any other.
TEST(ArgumentsReadOnce, RefusedForWhatTheyAre)
{
    const std::string pace = "zla liczba pokolen na sekunde; podaj jedna liczbe od 0.1 do 1000, na przyklad: "
                             "gra-w-zycie | gra-w-zycie-wolno 5";
    for (const Refusal& r : {
             Refusal{PacerCommand({"--koniec", "--koniec"}), "powtorzona opcja --koniec"},
             Refusal{PacerCommand({"--bez-dialogu", "5", "--bez-dialogu"}), "powtorzona opcja --bez-dialogu"},
             Refusal{PacerCommand({"--edycja", "a", "--drugi-ekran", "--edycja", "b"}), "powtorzona opcja --edycja"},
             Refusal{PacerCommand({"5", "--edycja"}), "--edycja chce nazwy pliku"},
             Refusal{PacerCommand({"5", "6"}), pace},
             Refusal{PacerCommand({"--", "-h"}), pace},
             Refusal{PacerCommand({"-5", "--koniec"}), pace},
             Refusal{PacerCommand({"-.5"}), pace},
             Refusal{PacerCommand({"--koniec", "-,5"}), pace},
             Refusal{EditorCommand({"--no-mouse", "a.txt", "--no-mouse"}), "powtorzona opcja --no-mouse"},
             Refusal{EditorCommand({"a.txt", "--drugi-ekran", "b.txt"}), "podaj najwyzej jeden plik"},
             Refusal{PlayCommand({"a.txt", "b.txt"}), "podaj najwyzej jeden plik"},
             Refusal{ConverterCommand({"--caller", "a", "x.rle", "--caller", "b"}), "powtorzona opcja --caller"},
             Refusal{EditorCommand({"--rotate"}), "--at, --rotate i --flip ustawiaja wzor z PLIKU: podaj go"},
             Refusal{PlayCommand({"--flip", "--"}), "--at, --rotate i --flip ustawiaja wzor z PLIKU: podaj go"},
             Refusal{PlayCommand({"--at", "71", "1", "a.rle"}), "--at chce kolumny (1-70) i rzedu (1-20)"},
             Refusal{EditorCommand({"a.rle", "--at", "5"}), "--at chce kolumny (1-70) i rzedu (1-20)"},
             Refusal{PlayCommand({"--at", "1", "1", "a.rle", "--at", "2", "2"}), "powtorzona opcja --at"},
             Refusal{ConverterCommand({"--at", "1", "1", "--rotate", "--at", "2", "2", "a.rle"}),
                     "powtorzona opcja --at"},
         }) {
        SCOPED_TRACE(ShellWords(r.command));
        const Said said = SaidBy(r.command);
        EXPECT_EQ(said.status, 2);
        EXPECT_EQ(said.out, "");
        const std::string program = said.errors.substr(0, said.errors.find(':'));
        std::string line = program + ": ";
        line.append(r.line).append(" (wiecej: ").append(program).append(" --help)\n");
        EXPECT_EQ(said.errors, line);
    }
}

// --at takes a column of 1 to 70 and a row of 1 to 20, written in digits
// alone, and refuses every other word in either place, numbers far past
// the board (which would wrap round in an int) among them, in each program
// that takes it.
TEST(ArgumentsReadOnce, AtRefusesEveryWordOffTheBoard)
{
    struct Place {
        std::string column, row;
    };
    const std::vector<Place> places = {
        {"0", "1"},   {"71", "1"}, {"1", "0"},    {"1", "21"}, {"4294967297", "1"}, {"1", "4294967298"},
        {"-1", "1"},  {"+5", "1"}, {"1x", "1"},   {"", "1"},   {"1", ""},           {"99999999999999999999", "1"},
        {"5.0", "1"}, {"1", " 2"},
    };
    using Command = std::vector<std::string> (*)(const std::vector<std::string>&);
    for (const Command command : {Command{ConverterCommand}, Command{EditorCommand}, Command{PlayCommand}}) {
        for (const Place& place : places) {
            const std::vector<std::string> arguments = command({"--at", place.column, place.row, "a.rle"});
            SCOPED_TRACE(ShellWords(arguments));
            const Said said = SaidBy(arguments);
            EXPECT_EQ(said.status, 2);
            EXPECT_EQ(said.out, "");
            const std::string program = said.errors.substr(0, said.errors.find(':'));
            std::string line = program + ": --at chce kolumny (1-70) i rzedu (1-20) (wiecej: ";
            line.append(program).append(" --help)\n");
            EXPECT_EQ(said.errors, line);
        }
    }
}

// Typed alone at a terminal, with whatever arguments, the viewer says in
// one line that it reads the game through a pipe, with its usage, and ends
// with status 2 rather than wait for a game that nobody types; --help still
// helps there.
TEST(ArgumentsReadOnce, ViewerAtATerminalSaysItReadsAPipe)
{
    const std::string said = "gra-w-zycie-wolno: gre czyta z potoku; uzycie: gra-w-zycie | gra-w-zycie-wolno "
                             "[POKOLENIA_NA_SEKUNDE] (wiecej: gra-w-zycie-wolno --help)\n";
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"--koniec"},
                                  std::vector<std::string>{"5", "--bez-dialogu"}, std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(ShellWords(arguments));
        const bool help = !arguments.empty() && arguments[0] == "--help";
        Program viewer(Output::Pipe, false, Input::Terminal, PacerCommand(arguments));
        viewer.Exchange("", false, [](const std::string&) { return false; }, help ? seconds(2) : seconds(1));
        const int status = viewer.WaitForExit(seconds(10));
        ASSERT_TRUE(WIFEXITED(status)) << "still waiting, or killed: " << status;
        std::string errors = viewer.errors();
        errors.erase(std::remove(errors.begin(), errors.end(), '\r'), errors.end());
        EXPECT_EQ(WEXITSTATUS(status), help ? 0 : 2);
        EXPECT_EQ(errors, help ? "" : said);
        EXPECT_EQ(viewer.output().rfind("Uzycie: ", 0), help ? 0U : std::string::npos) << viewer.output();
    }
}

// The game's output as a pipe holds it: two boards with no cell alive.
std::string TwoDeadBoards()
{
    std::string board;
    for (int row = 0; row < kRows; ++row) {
        board += std::string(kColumns, '0') + "\n";
    }
    return "Podaj\n" + kClear + board + kClear + board + kClear;
}

struct Ordered {
    std::vector<std::string> arguments;
    std::string out;  // what it writes for TwoDeadBoards(), to a pipe
};

// The viewer's options and its pace stand in any order, the one command's
// options before the pace or after it: to a pipe the stream passes on
// unchanged, with none of the dialogue under --bez-dialogu, and --koniec
// tells the fate.
TEST(ArgumentsReadOnce, ViewersInAnyOrder)
{
    const std::string stream = TwoDeadBoards();
    const std::string boards = stream.substr(stream.find(kClear));
    const TemporaryFile file("edycja.txt");
    for (const Ordered& o : {
             Ordered{{"5", "--bez-dialogu"}, boards},
             Ordered{{"--bez-dialogu", "1000"}, boards},
             Ordered{{"5", "--edycja", file.path()}, stream},
             Ordered{{"--edycja", file.path(), "--drugi-ekran", "5"}, stream},
             Ordered{{"--koniec", "5"}, "martwe od pokolenia 0\n"},
             Ordered{{"5", "--bez-dialogu", "--koniec"}, "martwe od pokolenia 0\n"},
             Ordered{{"--", "1000"}, stream},
         }) {
        SCOPED_TRACE(ShellWords(o.arguments));
        Program viewer(Output::Pipe, false, Input::Pipe, PacerCommand(o.arguments));
        viewer.Exchange(stream, true, [](const std::string&) { return false; }, seconds(30));
        const int status = viewer.WaitForExit(seconds(30));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << viewer.errors();
        EXPECT_EQ(viewer.output(), o.out);
        EXPECT_EQ(viewer.errors(), "");
    }
}

// Each --help says where every key is: the editor's lists z, and the one
// command's lists the keys of both, > among them, each on a line of its
// own (see keys_test.cpp).
TEST(CompanionHelp, ListsTheKeys)
{
    EXPECT_NE(SaidBy(EditorCommand({"--help"})).out.find("\n  z  "), std::string::npos);
    const std::string play = SaidBy(PlayCommand({"--help"})).out;
    for (const char* said : {"\n  spacja  ", "\n  e  ", "\n  z  ", "\n  >  ", "\n  u  ", "\n  strzalki, h j k l  "}) {
        EXPECT_NE(play.find(said), std::string::npos) << said << " missing in:\n" << play;
    }
}

struct Placed {
    std::vector<std::string> options;
    std::string contents;
    std::string reason;  // as the converter says it, in the caller's name
};

// The editor and the one command take --at, --rotate and --flip, and pass
// them on to the converter, whose refusal is said in their own name: so a
// pattern that would fit turned says that --rotate, which they take, makes
// it fit; and a dialogue with one of them goes to the converter too.
TEST(PlacementOptions, PassedOnToTheConverter)
{
    const std::string fits = "nie miesci sie na planszy 70 x 20, ale obrocony o cwierc (--rotate) sie miesci";
    const TemporaryFile file("placed.rle");
    for (const Placed& p : {
             Placed{{}, "x = 20, y = 21\no19$19bo$o!\n", "wzor ma 20 x 21 komorek i " + fits},
             Placed{{"--rotate"}, "x = 21, y = 2\n21o$o!\n",
                    "wzor ma 2 x 21 komorek (po obrocie o cwierc) i nie miesci sie na planszy 70 x 20, ale bez tego "
                    "obrotu (o jedno --rotate mniej) sie miesci"},
             Placed{{"--flip", "--at", "67", "1"}, "x = 5, y = 4\nb2o$2o2$4bo!\n",
                    "wzor ma 5 x 4 komorek i od kolumny 67, rzedu 1 " + fits},
             Placed{{"--flip"}, "-1\n", "to dialog gry, ktory wypelnia plansze losowo (-1): nie ma w nim komorek do "
                                        "ustawienia"},
         }) {
        std::ofstream(file.path(), std::ios::binary) << p.contents;
        std::vector<std::string> arguments = p.options;
        arguments.push_back(file.path());
        for (const auto& [program, command] : {std::pair{"gra-w-zycie-edytor", EditorCommand(arguments)},
                                               std::pair{"gra-w-zycie-graj", PlayCommand(arguments)}}) {
            SCOPED_TRACE(ShellWords(command));
            const Said said = SaidBy(command);
            EXPECT_EQ(said.status, 1);
            EXPECT_EQ(said.out, "");
            EXPECT_EQ(said.errors, std::string(program) + ": " + file.path() + ": " + p.reason + "\n");
        }
    }
    // With one of them, the one command's standard input is the
    // converter's to read: a blinker's dialogue, its cells' box moved to
    // the last column, which it fits only turned.
    Program play(Output::Pipe, false, Input::Pipe, PlayCommand({"--at", "70", "1", "-"}));
    play.Exchange("34 10 35 10 36 10 0\n", true, [](const std::string&) { return false; }, seconds(30));
    const int status = play.WaitForExit(seconds(30));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
    std::string errors = play.errors();
    errors.erase(std::remove(errors.begin(), errors.end(), '\r'), errors.end());
    EXPECT_EQ(errors, "gra-w-zycie-graj: standardowe wejscie: wzor ma 3 x 1 komorek i od kolumny 70, rzedu 1 " + fits +
                          "\n");
}

// Standard input past the bound is refused as a file past it is, by the
// one command and the converter, which both read it.
TEST(FileRefused, StandardInputPastTheBound)
{
    const std::string input((16 << 20) + 1, '#');
    for (const auto& [program, command] : {std::pair{"gra-w-zycie-graj", PlayCommand({"-"})},
                                           std::pair{"gra-w-zycie-wzor", ConverterCommand({"-"})}}) {
        SCOPED_TRACE(program);
        Program run(Output::Pipe, false, Input::Pipe, command);
        run.Exchange(input, true, [](const std::string&) { return false; }, seconds(60));
        const int status = run.WaitForExit(seconds(30));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
        EXPECT_EQ(run.output(), "");
        std::string errors = run.errors();
        errors.erase(std::remove(errors.begin(), errors.end(), '\r'), errors.end());
        EXPECT_EQ(errors, std::string(program) +
                              ": standardowe wejscie: plik wiekszy niz 16 MiB: to nie jest wzor na te plansze\n");
    }
}

struct Refused {
    const char* name;
    std::string file;     // under the test's own folder
    std::string shown;    // the file's name as the line shows it
    std::string reason;   // as the editor, the one command and the converter say it
    const char* contents = nullptr;  // the file's, where the test writes it
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class FileRefused : public testing::TestWithParam<Refused> {};

// A file that cannot be read, or holds nothing to play, is refused, with
// status 1, in one line that says why in Polish where people meet the
// reason, in the same words by the editor, the one command and the
// converter.
TEST_P(FileRefused, SaysWhyInPolish)
{
    const Refused& c = GetParam();
    const bool c1 = c.file != c.shown;
    if (WindowsBuild() && c1) {
        GTEST_SKIP() << "Wine passes the bytes of a file's name through a code page";
    }
    const TemporaryFile folder("refused-files");
    ASSERT_EQ(mkdir(folder.path().c_str(), 0700), 0);
    const std::string path = folder.path() + "/" + c.file;
    if (c.file == "za-duzy.rle") {
        std::ofstream(path, std::ios::binary) << std::string((16 << 20) + 1, '#');
    } else if (c.file == "folder") {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    } else if (c.contents != nullptr) {
        std::ofstream(path, std::ios::binary) << c.contents;
    } else if (c.file == "zamkniety.rle") {
        if (geteuid() == 0) {
            GTEST_SKIP() << "root may read any file";
        }
        std::ofstream(path) << "x = 1, y = 1\no!\n";
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
    }
    for (const auto& [program, command] :
         {std::pair{"gra-w-zycie-edytor", EditorCommand({path})}, std::pair{"gra-w-zycie-graj", PlayCommand({path})},
          std::pair{"gra-w-zycie-wzor", ConverterCommand({path})}}) {
        SCOPED_TRACE(program);
        const Said said = SaidBy(command);
        EXPECT_EQ(said.status, 1);
        EXPECT_EQ(said.out, "");
        EXPECT_EQ(said.errors, std::string(program) + ": " + folder.path() + "/" + c.shown + ": " + c.reason + "\n");
    }
    (void)remove(path.c_str());
    (void)rmdir(path.c_str());
    (void)rmdir(folder.path().c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, FileRefused, testing::Values(
    Refused{"NoSuchFile", "nie-ma-takiego.rle", "nie-ma-takiego.rle", "nie da sie otworzyc pliku: nie ma takiego pliku"},
    Refused{"NotAllowed", "zamkniety.rle", "zamkniety.rle", "nie da sie otworzyc pliku: nie wolno go czytac"},
    Refused{"AFolder", "folder", "folder", "to folder, a nie plik"},
    Refused{"TooBig", "za-duzy.rle", "za-duzy.rle", "plik wiekszy niz 16 MiB: to nie jest wzor na te plansze"},
    // As `gra-w-zycie-edytor wzory/szybowiec.txt > moj.txt` and q leave it.
    Refused{"Empty", "moj.txt", "moj.txt", "plik jest pusty", ""},
    Refused{"OnlyLineEnds", "moj.txt", "moj.txt", "plik jest pusty: same odstepy i konce linii", "\n\n"},
    Refused{"NoFormatRead", "moj.txt", "moj.txt",
            "nie rozpoznaje formatu; czytam dialog gry (jak wzory/*.txt), RLE, plaintext (.cells), Life 1.05 i 1.06, "
            "tez spakowane gzip",
            "Ala ma kota\n"},
    // A CSI as one byte, which a terminal may take as ESC [, and an escape.
    Refused{"ControlsInTheName", "a\x9b" "31m\x1b[2Jb.rle", "a?31m?[2Jb.rle",
            "nie da sie otworzyc pliku: nie ma takiego pliku"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
