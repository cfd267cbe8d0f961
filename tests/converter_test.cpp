// gra-w-zycie-wzor, the converter of pattern files into the game's dialogue:
// the same pattern in every format gives the same dialogue, a pattern that
// would run otherwise here is refused, it is placed where it is asked to
// be, and whatever the file holds, it never crashes.
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono;
using Cells = std::set<std::pair<int, int>>;  // column, row

struct Converted {
    int status = -1;  // the exit status, or -1 if it did not exit
    std::string out;
    std::string errors;
};

// Runs the converter with `arguments` and `input` on its standard input.
// The converter always writes something: its pattern, or why not.
Converted Convert(const std::vector<std::string>& arguments, const std::string& input = "")
{
    for (int start = 1;; ++start) {
        Program converter(Output::Pipe, false, Input::Pipe, ConverterCommand(arguments));
        converter.Exchange(input, true, [](const std::string&) { return false; }, seconds(30));
        const int status = converter.WaitForExit(seconds(30));
        Converted c;
        c.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        c.out = converter.output();
        c.errors = converter.errors();
        // A Windows build's line ends on standard error are CR LF.
        c.errors.erase(std::remove(c.errors.begin(), c.errors.end(), '\r'), c.errors.end());
        if (status != -1 && WIFSIGNALED(status)) {
            c.errors += "killed by " + DescribeStatus(status);
        }
        if (!WineDidNotStart(status, c.out, c.errors)) {
            return c;
        }
        if (start == kWineStarts) {
            ADD_FAILURE() << "Wine did not start the converter, " << kWineStarts << " times";
            return c;
        }
        (void)std::fprintf(stderr, "Wine did not start the converter (status 1, nothing written); "
                                   "starting it again\n");
    }
}

std::string File(const std::string& name)
{
    return PatternFilesFolder() + "/" + name;
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The cells of a dialogue: pairs of column and row on lines of their own,
// then 0 on its own line. Empty, with `error` set, if it is anything else.
Cells Dialogue(const std::string& out, std::string& error)
{
    Cells cells;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line == "0") {
            return cells;
        }
        std::istringstream pair(line);
        int column = 0;
        int row = 0;
        std::string rest;
        if (!(pair >> column >> row) || (pair >> rest) || column < 1 || column > kColumns || row < 1 || row > kRows) {
            error = "not a pair on the board: \"" + line + "\"";
            return {};
        }
        if (!cells.insert({column, row}).second) {
            error = "a pair twice: " + line;
        }
    }
    error = "no 0 after the pairs";
    return {};
}

// The fixtures' pattern: two cells, two below them one column left, a
// blank row, and one cell at the bottom right, 5 x 4 in all.
Cells Proba(int column, int row)
{
    const int c = column - 1;
    const int r = row - 1;
    return {{c + 2, r + 1}, {c + 3, r + 1}, {c + 1, r + 2}, {c + 2, r + 2}, {c + 5, r + 4}};
}

const Cells kCentred = Proba(33, 9);  // (70 - 5) / 2 + 1, (20 - 4) / 2 + 1

struct FormatCase {
    const char* name;
    const char* file;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Formats : public testing::TestWithParam<FormatCase> {};

// Every format, and every way of writing it, gives the same dialogue: the
// pairs of the pattern, centred, then 0, then words that the game never
// reads.
TEST_P(Formats, GiveTheSameDialogue)
{
    const Converted c = Convert({File(GetParam().file)});
    ASSERT_EQ(c.status, 0) << c.errors;
    EXPECT_EQ(c.errors, "");
    std::string error;
    EXPECT_EQ(Dialogue(c.out, error), kCentred) << error << "\n" << c.out;
    EXPECT_EQ(error, "");
    EXPECT_NE(c.out.find("0\n\n"), std::string::npos) << "no blank line after the 0:\n" << c.out;
    EXPECT_NE(c.out.find("5 x 4"), std::string::npos) << "no size in the words after it:\n" << c.out;
}

INSTANTIATE_TEST_SUITE_P(Files, Formats, testing::Values(
    FormatCase{"Rle", "proba.rle"},
    FormatCase{"RleCrLfRunsAcrossLinesBlanksAndTabs", "crlf-and-broken-runs.rle"},
    FormatCase{"RleWithoutItsEndMark", "no-end-mark.rle"},
    // The cells decide the size, not the header.
    FormatCase{"RleWhoseHeaderDisagreesWithItsCells", "header-disagrees.rle"},
    FormatCase{"RleMultistateLettersOnABoundedGrid", "multistate-letters-bounded-grid.rle"},
    FormatCase{"RleWithTheRuleAs23Slash3", "old-rule-form.rle"},
    FormatCase{"RleGzipped", "proba.rle.gz"},
    FormatCase{"PlaintextWithRowsOfDifferentLengthsAndAnEmptyRow", "proba.cells"},
    FormatCase{"Life106WithNegatives", "proba.lif"},
    FormatCase{"Life105WithTwoBlocks", "proba-105.lif"}),
    [](const auto& info) { return std::string(info.param.name); });

// The name, the size and the comments follow the dialogue, as in wzory/.
TEST(Words, FollowTheDialogue)
{
    const Converted c = Convert({File("proba.rle")});
    ASSERT_EQ(c.status, 0) << c.errors;
    const std::string words = c.out.substr(c.out.find("0\n\n") + 3);
    EXPECT_EQ(words.rfind("Proba: 5 x 4", 0), 0u) << words;
    EXPECT_NE(words.find("Piec komorek i pusty rzad w srodku."), std::string::npos) << words;
    EXPECT_EQ(Convert({File("proba.rle")}).out, c.out) << "the same file gave another output";
}

// 4$ is four line ends: three blank rows between the two cells.
TEST(Tokens, ACountBeforeALineEndIsThatManyLineEnds)
{
    const Converted c = Convert({File("four-line-ends.rle")});
    ASSERT_EQ(c.status, 0) << c.errors;
    std::string error;
    EXPECT_EQ(Dialogue(c.out, error), (Cells{{35, 8}, {35, 12}})) << error << c.out;
}

// Standard input, named -, takes the place of a file.
TEST(Tokens, ReadsStandardInputAsDash)
{
    const Converted c = Convert({"-"}, Contents(File("proba.rle.gz")));
    ASSERT_EQ(c.status, 0) << c.errors;
    std::string error;
    EXPECT_EQ(Dialogue(c.out, error), kCentred) << error;
}

struct RefusalCase {
    const char* name;
    std::string file;  // a fixture's name, or empty for `contents`
    std::string says;  // part of the line on standard error
    std::string contents = {};
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusals : public testing::TestWithParam<RefusalCase> {};

// A pattern that would run otherwise here, or could not be shown whole, or
// cannot be read, is refused: status 1, nothing on standard output, one line
// on standard error that names the file and says why.
TEST_P(Refusals, SayWhyInOneLineAndWriteNothing)
{
    const RefusalCase& r = GetParam();
    const TemporaryFile made("refused");
    std::string path = r.file.empty() ? made.path() : File(r.file);
    if (r.file.empty()) {
        std::ofstream(path, std::ios::binary) << r.contents;
    }
    const Converted c = Convert({path});
    EXPECT_EQ(c.status, 1) << c.out << c.errors;
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.errors.rfind("gra-w-zycie-wzor: " + path + ": ", 0), 0u) << c.errors;
    EXPECT_EQ(std::count(c.errors.begin(), c.errors.end(), '\n'), 1) << c.errors;
    EXPECT_NE(c.errors.find(r.says), std::string::npos) << c.errors;
}

std::string TruncatedGzip()
{
    const std::string whole = Contents(File("proba.rle.gz"));
    return whole.substr(0, whole.size() - 12);
}

INSTANTIATE_TEST_SUITE_P(Files, Refusals, testing::Values(
    RefusalCase{"AnotherRule", "highlife.rle", "regula B36/S23"},
    RefusalCase{"ATorus", "torus.rle", "regula B3/S23:T70,20"},
    RefusalCase{"AMultistateRule", "lifehistory.rle", "regula LifeHistory"},
    RefusalCase{"AnotherRuleAsXLifeGivesIt", "", "regula 23/36", "#r 23/36\nx = 5, y = 4\nb2o$2o2$4bo!\n"},
    RefusalCase{"ABoundedGridTooSmall", "", "regula B3/S23:P4,4", "x = 5, y = 4, rule = B3/S23:P4,4\nb2o$2o2$4bo!\n"},
    // A header too big for the board says nothing of the cells: they are
    // too wide themselves.
    RefusalCase{"TooBigByItsCells", "huge-header.rle", "wzor ma 100000000 x 1 komorek i nie miesci sie na planszy 70 x 20"},
    RefusalCase{"TooWideByItsCells", "too-wide.rle", "wzor ma 80 x 12 komorek i nie miesci sie na planszy 70 x 20"},
    RefusalCase{"TooTallEvenTurned", "", "wzor ma 1 x 71 komorek", "x = 1, y = 71\no70$o!\n"},
    RefusalCase{"Empty", "empty.rle", "ani jednej zywej"},
    RefusalCase{"Macrocell", "macrocell.mc", "macrocell"},
    // Saved as RLE, it could be read: the line says so.
    RefusalCase{"MacrocellSaysRle", "macrocell.mc", "RLE"},
    // Its edges come sooner than the board's: a glider there is a block by
    // generation 8, and flies on here.
    RefusalCase{"ABoundedGridSmallerThanTheBoard", "", "regula B3/S23:P5,5",
                "x = 3, y = 3, rule = B3/S23:P5,5\nbo$2bo$3o!\n"},
    RefusalCase{"ABoundedGridNarrowerThanTheBoard", "", "regula B3/S23:P69,20",
                "x = 3, y = 3, rule = B3/S23:P69,20\nbo$2bo$3o!\n"},
    // A blank between a count and its state, and a count of 0, are not RLE.
    RefusalCase{"ABlankInARun", "", "linia 2: odstep", "x = 4, y = 1\n4 o!\n"},
    RefusalCase{"ACountOfZero", "", "linia 2: seria zera", "x = 1, y = 1\n0o!\n"},
    // Refused for its rule, not for its bare #P.
    RefusalCase{"Life105RuleWithABareP", "", "regula B234", "#Life 1.05\n#R B234\n#P\n.**\n**.\n"},
    RefusalCase{"Garbage", "garbage.txt", "nie rozpoznaje formatu"},
    // The line names every format read, the game's own dialogue among them,
    // which the editor and the one command read too.
    RefusalCase{"GarbageNamesTheFormats", "garbage.txt",
                "nie rozpoznaje formatu; czytam dialog gry (jak wzory/*.txt), RLE, plaintext (.cells), Life 1.05 i "
                "1.06, tez spakowane gzip"},
    // As the editor leaves a file that its output went to, after q.
    RefusalCase{"AnEmptyFile", "", ": plik jest pusty\n", ""},
    RefusalCase{"OnlyLineEndsAndBlanks", "", ": plik jest pusty: same odstepy i konce linii\n", " \n\r\n\t\n"},
    RefusalCase{"OnlyAByteOrderMark", "", ": plik jest pusty\n", "\xef\xbb\xbf"},
    // A dialogue that fills the board at random has no cells to place.
    RefusalCase{"ARandomDialogue", "", "to dialog gry, ktory wypelnia plansze losowo (-1)", "34 10\n-1\n"},
    RefusalCase{"AnEmptyDialogue", "", "ani jednej zywej", "0\n"},
    RefusalCase{"AMalformedLine", "bad-line.lif", "linia 3: "},
    RefusalCase{"ATruncatedGzip", "", "gzip", TruncatedGzip()},
    RefusalCase{"AnEmptyFileGzipped", "", ": rozpakowany plik jest pusty\n",
                std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20)},
    RefusalCase{"AMissingFile", "no-such-file.rle", "nie da sie otworzyc"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AcceptedCase {
    const char* name;
    std::string contents;
    Cells cells;
    const char* says = "";  // part of the words after the dialogue
};

void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class Accepted : public testing::TestWithParam<AcceptedCase> {};

// What collections hold and other programs write, read as they mean it.
TEST_P(Accepted, AsTheFormatMeansIt)
{
    const AcceptedCase& a = GetParam();
    const TemporaryFile made("accepted");
    std::ofstream(made.path(), std::ios::binary) << a.contents;
    const Converted c = Convert({made.path()});
    ASSERT_EQ(c.status, 0) << c.errors;
    std::string error;
    EXPECT_EQ(Dialogue(c.out, error), a.cells) << error << "\n" << c.out;
    EXPECT_NE(c.out.find(a.says), std::string::npos) << c.out;
}

std::string Repeated(const std::string& line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

const Cells kGliderCentred = {{35, 9}, {36, 10}, {34, 11}, {35, 11}, {36, 11}};

INSTANTIATE_TEST_SUITE_P(Files, Accepted, testing::Values(
    // A Life 1.05 #P with no coordinates is #P 0 0.
    AcceptedCase{"Life105BareP", "#Life 1.05\n#P\n.**\n**.\n\n....*\n", kCentred},
    // ... also after another block: its block is not put under that one.
    AcceptedCase{"Life105BarePAfterABlock", "#Life 1.05\n#P 3 0\n*\n#P\n*\n", {{34, 10}, {37, 10}}, "4 x 1 komorek"},
    // The digits of a rule's halves in any order, and twice.
    AcceptedCase{"RuleDigitsInAnyOrder", "x = 5, y = 4, rule = B3/S32\nb2o$2o2$4bo!\n", kCentred},
    AcceptedCase{"RuleDigitsTwice", "x = 5, y = 4, rule = b33/s232\nb2o$2o2$4bo!\n", kCentred},
    // A cell listed twice is one cell, for the limit and the count too.
    AcceptedCase{"CellsListedTwice", "#Life 1.06\n" + Repeated("0 0\n", 1401), {{35, 10}}, "1 x 1 komorek, 1 zywych"},
    AcceptedCase{"BlocksThatOverlap", "#Life 1.05\n#P 0 0\n**\n#P 1 0\n**\n", {{34, 10}, {35, 10}, {36, 10}},
                 "3 zywych"},
    // A grid bigger than the board is as good as a plane.
    AcceptedCase{"ABoundedGridBiggerThanTheBoard", "x = 3, y = 3, rule = B3/S23:P100,0\nbo$2bo$3o!\n",
                 kGliderCentred},
    AcceptedCase{"ABoundedGridAsWideAsTheBoardAndUnboundedDown", "x = 3, y = 3, rule = B3/S23:P70,0\nbo$2bo$3o!\n",
                 kGliderCentred},
    // A grid of exactly the board's size is the board itself: its cells
    // stand where they are on it, as Golly places them, its middle cell
    // 0 0. A board saved by the viewer or the editor comes back in place ...
    AcceptedCase{"TheBoardsOwnPlaneAsSaved",
                 "#N gra-w-zycie-54\nx = 70, y = 20, rule = B3/S23:P70,20\no68bo$18$o67b2o!\n",
                 {{1, 1}, {70, 1}, {1, 20}, {69, 20}, {70, 20}}, "70 x 20 komorek, 5 zywych, od kolumny 1, rzedu 1"},
    // ... and so does one that Golly saved, at #CXRLE's Pos ...
    AcceptedCase{"TheBoardsOwnPlaneWithGollysPosition",
                 "#CXRLE Pos=-26,-6 Gen=10\nx = 3, y = 3, rule = B3/S23:P70,20\nbo$2bo$3o!\n",
                 {{11, 5}, {12, 6}, {10, 7}, {11, 7}, {12, 7}}, "od kolumny 1, rzedu 1"},
    AcceptedCase{"TheBoardsOwnPlaneAtItsBottomRight",
                 "#CXRLE Pos=32,7\nx = 3, y = 3, rule = b3/s23:p70,20\nbo$2bo$3o!\n",
                 {{69, 18}, {70, 19}, {68, 20}, {69, 20}, {70, 20}}},
    // ... or with none, its box centred on the plane's middle, a column or
    // row left over going to the left and the top, as Golly has it.
    AcceptedCase{"ABoundedGridAsBigAsTheBoard", "x = 3, y = 3, rule = B3/S23:P70,20\nbo$2bo$3o!\n",
                 {{36, 10}, {37, 11}, {35, 12}, {36, 12}, {37, 12}}},
    // Life 1.05 gives the plane's own coordinates.
    AcceptedCase{"TheBoardsOwnPlaneInLife105", "#Life 1.05\n#R 23/3:P70,20\n#P -35 -10\n*\n#P -30 -8\n*\n",
                 {{1, 1}, {6, 3}}},
    // A cell off that plane leaves the box of the cells, centred.
    AcceptedCase{"TheBoardsOwnPlaneWithACellOffIt", "#CXRLE Pos=-36,0\nx = 3, y = 3, rule = B3/S23:P70,20\nbo$2bo$3o!\n",
                 kGliderCentred},
    // The box the file declares is placed, its cells where they stand in
    // it: a whole board saved is read back in its place.
    AcceptedCase{"TheWholeBoardDeclared", "x = 70, y = 20, rule = B3/S23\n4$9bo$10bo$8b3o!\n",
                 {{10, 5}, {11, 6}, {9, 7}, {10, 7}, {11, 7}}, "70 x 20 komorek, 5 zywych, od kolumny 1, rzedu 1"},
    AcceptedCase{"ABoxDeclaredAroundTheCells", "x = 10, y = 10\n5$6bo$7bo$5b3o!\n",
                 {{37, 11}, {38, 12}, {36, 13}, {37, 13}, {38, 13}}, "10 x 10 komorek"},
    AcceptedCase{"APlaintextBoxWithDeadRows", "!Name: Box\n.....\n..O\n...O\n.OOO\n.....\n",
                 {{35, 9}, {36, 10}, {34, 11}, {35, 11}, {36, 11}}, "5 x 5 komorek"},
    // The game's own dialogue, read as the game reads it, its cells where
    // they stand on the board, which is its box; pairs off the board are
    // passed over, and what follows the 0, or a word, is not read.
    AcceptedCase{"TheGamesDialogue", "34 10 35 10\n36 10 0\nMigacz.\n", {{34, 10}, {35, 10}, {36, 10}},
                 "70 x 20 komorek, 3 zywych, od kolumny 1, rzedu 1"},
    AcceptedCase{"ADialogueWithPairsOffTheBoard", "+1 1\n71 5\n5 21\n-2 3\n70 20 slowo 3 3 0\n",
                 {{1, 1}, {70, 20}}, "2 zywych"},
    AcceptedCase{"ADialogueCutShort", "5 5 6", {{5, 5}}},
    // Numbers at the edges of an int are numbers, off the board; past them
    // they end the dialogue, as they end the game's.
    AcceptedCase{"ADialogueWithTheEdgesOfAnInt", "-2147483648 5\n2147483647 5\n5 -2147483648\n3 3 0\n", {{3, 3}}},
    AcceptedCase{"ADialoguePastTheEdgesOfAnInt", "4 4\n-2147483649 5\n3 3 0\n", {{4, 4}}},
    AcceptedCase{"ADialoguePastTheTopOfAnInt", "4 4\n2147483648 5\n3 3 0\n", {{4, 4}}},
    // A run may begin with a count: that is RLE, not a dialogue.
    AcceptedCase{"RleWithoutAHeaderBeginningWithACount", "2o$obo!\n", {{34, 10}, {35, 10}, {34, 11}, {36, 11}}},
    // A declared box too big for the board, around cells that fit, gives
    // way to the box of the cells.
    AcceptedCase{"ABoxTooBigAroundAGlider", "x = 72, y = 5\nbo$2bo$3o!\n", kGliderCentred, "3 x 3 komorek"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs too long for the board are not walked cell by cell, neither the
// first nor those after more cells than the board has, when no more are
// kept: 3000 cells and then 400 runs of a million million cells are
// refused at once, where walking them would take days.
TEST(Refusals, LongRunsAfterManyCellsAreNotWalked)
{
    const TemporaryFile made("long-runs.rle");
    std::ofstream(made.path()) << "x = 3, y = 3\n"
                               << Repeated("ob", 3000) << "$\n"
                               << Repeated("1000000000000o$\n", 400) << "!\n";
    const Converted c = Convert({made.path()});
    EXPECT_EQ(c.status, 1) << c.errors;
    EXPECT_NE(c.errors.find("wzor ma 1000000000000 x 401 komorek"), std::string::npos) << c.errors;
}

// Comments are kept up to 64 KiB in all, the first of them.
TEST(Words, KeepAtMost64KiBOfComments)
{
    const TemporaryFile made("comments.rle");
    std::ofstream(made.path()) << "#C the first\n"
                               << Repeated("#C " + std::string(97, 'c') + "\n", 3000) << "x = 1, y = 1\no!\n";
    const Converted c = Convert({made.path()});
    ASSERT_EQ(c.status, 0) << c.errors;
    EXPECT_NE(c.out.find("\nthe first\n"), std::string::npos) << c.out.substr(0, 300);
    EXPECT_GT(c.out.size(), 60u << 10);
    EXPECT_LE(c.out.size(), (64u << 10) + 200) << "more comments than 64 KiB";
}

// The RLE of `cells`, counted from 0 0 at the top left of a box of
// `width` x `height`, after `before` (a #CXRLE line, say).
std::string Rle(const Cells& cells, int width, int height, const std::string& before)
{
    std::string text = before + "x = " + std::to_string(width) + ", y = " + std::to_string(height) +
                       ", rule = B3/S23:P70,20\n";
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            text += cells.count({column, row}) != 0 ? 'o' : 'b';
        }
        text += row + 1 < height ? "$\n" : "!\n";
    }
    return text;
}

// `cells` moved so that the top left of their box is 0 0.
Cells Shape(const Cells& cells)
{
    int left = kColumns;
    int top = kRows;
    for (const auto& [column, row] : cells) {
        left = std::min(left, column);
        top = std::min(top, row);
    }
    Cells moved;
    for (const auto& [column, row] : cells) {
        moved.insert({column - left, row - top});
    }
    return moved;
}

std::string OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

// Golly, where it is installed, runs a file on the board's own plane as the
// game runs what the converter makes of it. Blinkers along each side of the
// file's box die where they touch the plane's edge and live one cell in
// from it, so that 10 generations later the cells are the same only if the
// converter put every cell where Golly has it.
TEST(AgainstGolly, TheBoardsOwnPlaneRunsAsInGolly)
{
    const std::string bgolly = OnPath("bgolly");
    if (bgolly.empty()) {
        GTEST_SKIP() << "no bgolly on PATH";
    }
    struct Case {
        const char* name;
        int width;
        int height;
        std::string before;
    };
    for (const Case& k : {Case{"the whole board", 70, 20, ""}, Case{"at Pos, one cell in", 68, 18, "#CXRLE Pos=-34,-9\n"},
                          Case{"at Pos, at the top left", 40, 12, "#CXRLE Pos=-35,-10 Gen=0\n"},
                          Case{"at Pos, at the bottom right", 40, 12, "#CXRLE Pos=-5,-2\n"},
                          Case{"centred, a column and a row over", 69, 19, ""},
                          Case{"centred, small", 9, 7, ""}}) {
        SCOPED_TRACE(k.name);
        const int w = k.width;
        const int h = k.height;
        const Cells cells = {{0, h / 2 - 1}, {0, h / 2}, {0, h / 2 + 1}, {w - 1, h / 2 - 1}, {w - 1, h / 2},
                             {w - 1, h / 2 + 1}, {w / 2 - 1, 0}, {w / 2, 0}, {w / 2 + 1, 0}, {w / 2 - 1, h - 1},
                             {w / 2, h - 1}, {w / 2 + 1, h - 1}, {w / 2 - 1, h / 2}, {w / 2, h / 2 + 1},
                             {w / 2 - 2, h / 2 + 2}, {w / 2 - 1, h / 2 + 2}, {w / 2, h / 2 + 2}};
        const TemporaryFile made("plane.rle");
        std::ofstream(made.path()) << Rle(cells, w, h, k.before);
        const Converted c = Convert({made.path()});
        ASSERT_EQ(c.status, 0) << c.errors;
        std::string error;
        const Cells placed = Dialogue(c.out, error);
        ASSERT_EQ(error, "");
        Board board = Board::With(std::vector<std::pair<int, int>>(placed.begin(), placed.end()));
        for (int i = 0; i < 10; ++i) {
            board = Step(board);
        }
        Cells here;
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                if (board.alive(column, row)) {
                    here.insert({column, row});
                }
            }
        }

        // Golly writes what it ran to without a position: its shape is
        // what is compared, read back by the converter.
        const TemporaryFile ran("ran.rle");
        Program golly(Output::Pipe, false, Input::Pipe,
                      {bgolly, "-q", "-q", "-m", "10", "-o", ran.path(), made.path()});
        ASSERT_EQ(golly.WaitForExit(seconds(30)), 0) << golly.errors();
        Cells there;
        const Converted back = Convert({ran.path()});
        if (back.status == 0) {
            there = Dialogue(back.out, error);
        } else {
            EXPECT_NE(back.errors.find("ani jednej"), std::string::npos) << back.errors;
        }
        EXPECT_EQ(Shape(here), Shape(there)) << "Golly ran it to:\n" << Contents(ran.path());
    }
}

// A refusal after --rotate gives the size as turned, and says it is.
TEST(Refusals, TurnedSaysTheSizeAsTurned)
{
    const TemporaryFile made("wide.rle");
    std::ofstream(made.path()) << "x = 21, y = 2\n21o$o!\n";
    const Converted c = Convert({"--rotate", made.path()});
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.errors.find("wzor ma 2 x 21 komorek (po obrocie o cwierc) i nie miesci sie na planszy 70 x 20"),
              std::string::npos)
        << c.errors;
}

// A program that runs the converter for a player names itself with
// --caller, and a refusal begins with that name, the one the player knows;
// wrong arguments are still the converter's own.
TEST(Refusals, BeginWithTheCallersName)
{
    const Converted c = Convert({"--caller", "gra-w-zycie-graj", "--", File("too-wide.rle")});
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.errors.rfind("gra-w-zycie-graj: " + File("too-wide.rle") +
                                 ": wzor ma 80 x 12 komorek i nie miesci sie na planszy 70 x 20",
                             0),
              0u)
        << c.errors;
    EXPECT_EQ(std::count(c.errors.begin(), c.errors.end(), '\n'), 1) << c.errors;
    const Converted wrong = Convert({"--caller", "gra-w-zycie-graj", "--size", File("proba.rle")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.errors.rfind("gra-w-zycie-wzor: ", 0), 0u) << wrong.errors;
}

// The escapes in a file's words are not passed on to the terminal that
// shows the dialogue.
TEST(Words, CarryNoControlCharacters)
{
    const TemporaryFile made("escapes.rle");
    std::ofstream(made.path(), std::ios::binary) << "#N \x1b]0;title\x07" "Name\n#C \x1b[2J\nx = 1, y = 1\no!\n";
    const Converted c = Convert({made.path()});
    ASSERT_EQ(c.status, 0) << c.errors;
    EXPECT_EQ(c.out.find_first_of("\x1b\x07"), std::string::npos) << c.out;
}

// C1 controls (CSI, U+009B, among them), as UTF-8 writes them or as a lone
// byte, reach neither standard output nor standard error; letters beyond
// ASCII do.
TEST(Words, CarryNoC1Controls)
{
    const TemporaryFile made("c1.rle");
    std::ofstream(made.path(), std::ios::binary) << "#N Na\xc2\x9b" "2J\x9bme \xc5\x9bwiat\n#C \xc2\x85koniec\nx = 1, y = 1\no!\n";
    const Converted c = Convert({made.path()});
    ASSERT_EQ(c.status, 0) << c.errors;
    EXPECT_EQ(c.out.find("\xc2\x9b"), std::string::npos) << c.out;
    EXPECT_EQ(c.out.find("\xc2\x85"), std::string::npos) << c.out;
    EXPECT_EQ(c.out.find('\x9b' + std::string("me")), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("\xc5\x9bwiat"), std::string::npos) << "a letter lost:\n" << c.out;

    const TemporaryFile rule("c1-rule.rle");
    std::ofstream(rule.path(), std::ios::binary) << "x = 1, y = 1, rule = B3\xc2\x9b" "2J/S23\no!\n";
    const Converted refused = Convert({rule.path()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("regula"), std::string::npos) << refused.errors;
    EXPECT_EQ(refused.errors.find("\xc2\x9b"), std::string::npos) << refused.errors;
}

// A name, a rule or a comment of a megabyte is shown cut to a line that a
// person reads, with ... after it, and never inside a letter of UTF-8.
TEST(Words, ALongNameRuleOrCommentIsCut)
{
    const std::string mega(1 << 20, 'n');
    std::string letters = "a";  // so that the cut falls inside a letter
    for (int i = 0; i < 1 << 19; ++i) {
        letters += "\xc5\x9b";
    }
    struct Case {
        const char* name;
        std::string contents;
        std::string shows;  // how the cut text begins, in the output or the refusal
    };
    for (const Case& k : {Case{"a name in RLE", "#N " + mega + "\nx = 1, y = 1\no!\n", "nnnnnnnnnn"},
                          Case{"a name in UTF-8", "#N " + letters + "\nx = 1, y = 1\no!\n", "a\xc5\x9b\xc5\x9b"},
                          Case{"a plaintext's name", "!Name: " + mega + "\nO\n", "nnnnnnnnnn"},
                          Case{"a comment", "#C " + mega + "\nx = 1, y = 1\no!\n", "nnnnnnnnnn"},
                          Case{"a Life 1.06 comment", "#Life 1.06\n#D " + mega + "\n0 0\n", "nnnnnnnnnn"},
                          Case{"a rule", "x = 1, y = 1, rule = B36/S23" + mega + "\no!\n", "regula B36/S23nnnnnnnnnn"},
                          Case{"a Life 1.05 rule", "#Life 1.05\n#R 23/36" + mega + "\n#P 0 0\n*\n", "regula 23/36nnnnn"}}) {
        SCOPED_TRACE(k.name);
        const TemporaryFile made("long.rle");
        std::ofstream(made.path(), std::ios::binary) << k.contents;
        const Converted c = Convert({made.path()});
        const std::string& shown = c.status == 0 ? c.out : c.errors;
        ASSERT_TRUE(c.status == 0 || c.status == 1) << c.errors;
        EXPECT_NE(shown.find(k.shows), std::string::npos) << shown.substr(0, 300);
        EXPECT_LT(shown.size(), 2000u) << shown.substr(0, 300);
        EXPECT_NE(shown.find("..."), std::string::npos) << shown.substr(0, 300);
        EXPECT_EQ(shown.find('?'), std::string::npos) << "a letter cut:\n" << shown.substr(0, 300);
    }
}

// Line ends of every kind, and a byte-order mark, read as plain lines; a
// gzip file of two members is read whole, as zcat reads it. The plaintext
// has an empty row, which counts its line ends: CR CR LF is one, and CR CR
// with no LF after them is two.
TEST(Formats, LineEndsMarksAndGzipMembers)
{
    const std::string text = Contents(File("proba.rle"));
    const std::string plaintext = Contents(File("proba.cells"));
    const auto with_ends = [](const std::string& lines, const std::string& end) {
        std::string changed;
        for (const char c : lines) {
            changed += c == '\n' ? end : std::string(1, c);
        }
        return changed;
    };
    struct Variant {
        const char* name;
        std::string contents;
    };
    for (const Variant& v : {Variant{"CR alone", with_ends(text, "\r")},
                             Variant{"CR CR LF", with_ends(text, "\r\r\n")},
                             Variant{"a plaintext with CR LF", with_ends(plaintext, "\r\n")},
                             Variant{"a plaintext with CR alone", with_ends(plaintext, "\r")},
                             Variant{"a plaintext with CR CR LF", with_ends(plaintext, "\r\r\n")},
                             Variant{"a byte-order mark", "\xef\xbb\xbf" + text},
                             Variant{"a plaintext with a byte-order mark", "\xef\xbb\xbf" + plaintext}}) {
        SCOPED_TRACE(v.name);
        const TemporaryFile made("line-ends.rle");
        std::ofstream(made.path(), std::ios::binary) << v.contents;
        const Converted c = Convert({made.path()});
        ASSERT_EQ(c.status, 0) << c.errors;
        std::string error;
        EXPECT_EQ(Dialogue(c.out, error), kCentred) << error << "\n" << c.out;
    }

    // Cut between its header and its cells, each half gzipped alone.
    const TemporaryFile made("two-members.rle.gz");
    const std::size_t cut = text.find("x =");
    const std::string command = "{ head -c " + std::to_string(cut) + " " + ShellQuote(File("proba.rle")) +
                                " | gzip; tail -c +" + std::to_string(cut + 1) + " " +
                                ShellQuote(File("proba.rle")) + " | gzip; } > " + ShellQuote(made.path());
    Program shell(Output::Pipe, false, Input::Pipe, {"sh", "-c", command});
    ASSERT_EQ(shell.WaitForExit(seconds(30)), 0);
    const Converted c = Convert({made.path()});
    ASSERT_EQ(c.status, 0) << c.errors;
    std::string error;
    EXPECT_EQ(Dialogue(c.out, error), kCentred) << error << "\n" << c.out;
    EXPECT_NE(c.out.find("Proba"), std::string::npos) << "the first member's name is lost:\n" << c.out;
}

struct PlaceCase {
    const char* name;
    std::vector<std::string> options;
    Cells cells;  // empty: refused, as it does not fit
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class Placement : public testing::TestWithParam<PlaceCase> {};

// --at puts the box's top left corner at a column and row; --rotate turns it
// a quarter clockwise, --flip mirrors it left to right; what does not fit is
// refused, never cut.
TEST_P(Placement, PutsThePatternWhereItIsAsked)
{
    const PlaceCase& p = GetParam();
    std::vector<std::string> arguments = p.options;
    arguments.push_back(File("proba.rle"));
    const Converted c = Convert(arguments);
    if (p.cells.empty()) {
        EXPECT_EQ(c.status, 1) << c.out;
        EXPECT_EQ(c.out, "");
        EXPECT_NE(c.errors.find("nie miesci"), std::string::npos) << c.errors;
        return;
    }
    ASSERT_EQ(c.status, 0) << c.errors;
    std::string error;
    EXPECT_EQ(Dialogue(c.out, error), p.cells) << error << c.out;
}

// The fixture's pattern turned a quarter clockwise (4 x 5) and mirrored.
const Cells kTurned = {{34, 9}, {34, 10}, {35, 10}, {35, 11}, {32, 13}};  // from --at 32 9
const Cells kMirrored = {{32 + 2, 9}, {32 + 3, 9}, {32 + 3, 9 + 1}, {32 + 4, 9 + 1}, {32, 9 + 3}};

INSTANTIATE_TEST_SUITE_P(Options, Placement, testing::Values(
    PlaceCase{"Centred", {}, kCentred},
    PlaceCase{"TopLeft", {"--at", "1", "1"}, Proba(1, 1)},
    PlaceCase{"TopRight", {"--at", "66", "1"}, Proba(66, 1)},
    PlaceCase{"BottomLeft", {"--at", "1", "17"}, Proba(1, 17)},
    PlaceCase{"BottomRight", {"--at", "66", "17"}, Proba(66, 17)},
    PlaceCase{"PastTheRight", {"--at", "67", "1"}, {}},
    PlaceCase{"PastTheBottom", {"--at", "1", "18"}, {}},
    PlaceCase{"PastTheBottomRight", {"--at", "67", "18"}, {}},
    PlaceCase{"PastTheRightAtTheBottom", {"--at", "67", "17"}, {}},
    PlaceCase{"ForACaller", {"--caller", "gra-w-zycie-edytor", "--at", "66", "17"}, Proba(66, 17)},
    PlaceCase{"Turned", {"--rotate", "--at", "32", "9"}, kTurned},
    PlaceCase{"TurnedFourTimes", {"--rotate", "--rotate", "--rotate", "--rotate"}, kCentred},
    PlaceCase{"Mirrored", {"--flip", "--at", "32", "9"}, kMirrored},
    // The turns and mirrors apply in the order given.
    PlaceCase{"TurnedThenMirrored", {"--rotate", "--flip", "--at", "32", "9"},
              {{32, 10}, {32, 11}, {33, 9}, {33, 10}, {35, 13}}},
    PlaceCase{"MirroredThenTurned", {"--flip", "--rotate", "--at", "32", "9"},
              {{35, 12}, {35, 11}, {34, 13}, {34, 12}, {32, 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pattern of 21 x 20 fits only turned a quarter.
TEST(Placement, ATallPatternFitsTurned)
{
    const TemporaryFile made("tall.rle");
    std::ofstream(made.path()) << "x = 20, y = 21\no19$19bo$o!\n";
    const Converted refused = Convert({made.path()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "gra-w-zycie-wzor: " + made.path() +
                                  ": wzor ma 20 x 21 komorek i nie miesci sie na planszy 70 x 20, ale obrocony o "
                                  "cwierc (--rotate) sie miesci\n");
    const Converted c = Convert({"--rotate", made.path()});
    ASSERT_EQ(c.status, 0) << c.errors;
    std::string error;
    EXPECT_EQ(Dialogue(c.out, error), (Cells{{25, 1}, {45, 1}, {26, 20}})) << error << c.out;
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class WrongArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(WrongArguments, AreToldWithStatus2)
{
    const Converted c = Convert(GetParam().arguments);
    EXPECT_EQ(c.status, 2) << c.out << c.errors;
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.errors.rfind("gra-w-zycie-wzor: ", 0), 0u) << c.errors;
    EXPECT_EQ(std::count(c.errors.begin(), c.errors.end(), '\n'), 1) << c.errors;
}

INSTANTIATE_TEST_SUITE_P(Arguments, WrongArguments, testing::Values(
    ArgumentCase{"NoFile", {}},
    ArgumentCase{"TwoFiles", {File("proba.rle"), File("proba.lif")}},
    ArgumentCase{"UnknownOption", {"--size", File("proba.rle")}},
    ArgumentCase{"AtColumnZero", {"--at", "0", "5", File("proba.rle")}},
    ArgumentCase{"AtColumn71", {"--at", "71", "5", File("proba.rle")}},
    ArgumentCase{"AtRow21", {"--at", "5", "21", File("proba.rle")}},
    ArgumentCase{"AtAWord", {"--at", "x", "5", File("proba.rle")}},
    ArgumentCase{"AtOneNumber", {File("proba.rle"), "--at", "5"}},
    ArgumentCase{"CallerWithoutAName", {File("proba.rle"), "--caller"}},
    ArgumentCase{"CallerWithAnEmptyName", {"--caller", "", File("proba.rle")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Arguments, HelpAndVersion)
{
    const Converted help = Convert({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Uzycie: gra-w-zycie-wzor", 0), 0u) << help.out;
    const Converted version = Convert({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("gra-w-zycie-wzor ", 0), 0u) << version.out;
    // The pacer has them too.
    Program pacer(Output::Pipe, false, Input::Pipe, PacerCommand({"--help"}));
    ASSERT_TRUE(pacer.Exchange("", true, [](const std::string& out) { return out.find("q ") != std::string::npos; },
                               seconds(30)))
        << pacer.output();
    EXPECT_EQ(pacer.output().rfind("Uzycie: ", 0), 0u) << pacer.output();
}

// The game, given the converter's dialogue, shows the pattern and then the
// generations that the rule makes of it.
TEST(ThroughTheGame, APatternPlaysByTheRule)
{
    const TemporaryFile made("glider.rle");
    std::ofstream(made.path()) << "#N Glider\nx = 3, y = 3, rule = B3/S23\nbob$2bo$3o!\n";
    const Converted c = Convert({"--at", "60", "12", made.path()});
    ASSERT_EQ(c.status, 0) << c.errors;
    const Session run = Play(c.out, 40);
    ASSERT_TRUE(run.ok()) << run.error;
    Board expected = Board::With({{61, 12}, {62, 13}, {60, 14}, {61, 14}, {62, 14}});
    for (std::size_t i = 0; i < run.generations.size(); ++i) {
        ASSERT_EQ(run.generations[i], expected) << "generation " << i;
        expected = Step(expected);
    }
}

// Inputs that no pattern file is: a fixture cut at a dozen lengths and with
// single bytes changed, random bytes, long lines and huge counts.
std::vector<std::string> Hostile(const std::string& name)
{
    std::mt19937 random(2026);
    std::vector<std::string> inputs;
    if (name == "RandomBytes") {
        for (int i = 0; i < 20; ++i) {
            std::string bytes(static_cast<std::size_t>(random() % 400), '\0');
            for (char& byte : bytes) {
                byte = static_cast<char>(random());
            }
            inputs.push_back(bytes);
        }
        return inputs;
    }
    if (name == "LongLinesAndHugeCounts") {
        return {"x = 3, y = 3\n" + std::string(1 << 20, 'b') + "o!\n", "x = 3, y = 3\n99999999999999999999o!\n",
                "#Life 1.06\n99999999999999999999 0\n", "x = 3, y = 3\n1000000000000o!\n",
                "#Life 1.06\n-1099511627775 0\n1099511627775 0\n"};
    }
    const std::string whole = Contents(File(name));
    for (std::size_t cut = 0; cut < whole.size(); cut += 1 + whole.size() / 12) {
        inputs.push_back(whole.substr(0, cut));
    }
    for (int i = 0; i < 4; ++i) {
        std::string changed = whole;
        changed[random() % changed.size()] = static_cast<char>(random());
        inputs.push_back(changed);
    }
    return inputs;
}

class HostileFiles : public testing::TestWithParam<const char*> {};

// A refusal or a dialogue, never a crash, a hang, or a sanitizer's report;
// standard error one line at most.
TEST_P(HostileFiles, GiveARefusalOrADialogueAndNeverACrash)
{
    const std::vector<std::string> inputs = Hostile(GetParam());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Converted c = Convert({"-"}, inputs[i]);
        ASSERT_TRUE(c.status == 0 || c.status == 1) << "input " << i << ": " << c.errors;
        EXPECT_LE(std::count(c.errors.begin(), c.errors.end(), '\n'), 1) << "input " << i << ": " << c.errors;
        if (c.status == 0) {
            std::string error;
            EXPECT_FALSE(Dialogue(c.out, error).empty()) << "input " << i << ": " << error;
        } else {
            EXPECT_EQ(c.out, "") << "input " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileFiles, testing::Values(
    "RandomBytes", "LongLinesAndHugeCounts", "proba.rle", "crlf-and-broken-runs.rle", "proba.cells", "proba.lif",
    "proba-105.lif", "proba.rle.gz", "macrocell.mc", "huge-header.rle"),
    [](const auto& info) {
        std::string name = info.param;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

// The converter with `options` on a file that holds `contents`.
Converted ConvertFile(const std::string& contents, std::vector<std::string> options)
{
    const TemporaryFile made("pattern");
    std::ofstream(made.path(), std::ios::binary) << contents;
    options.push_back(made.path());
    return Convert(options);
}

struct TurnCase {
    const char* name;
    std::vector<std::string> options;
    std::string contents;
    std::string says;  // the end of the refusal
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class FitsTurned : public testing::TestWithParam<TurnCase> {};

// A pattern refused as too big, that a quarter turn more or less would fit
// where it is asked to stand, says so with the option that turns it; one
// that fits neither way does not.
TEST_P(FitsTurned, TheRefusalSaysWhichWayItFits)
{
    const TurnCase& t = GetParam();
    const Converted c = ConvertFile(t.contents, t.options);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(std::count(c.errors.begin(), c.errors.end(), '\n'), 1) << c.errors;
    const std::string end = t.says + "\n";
    EXPECT_TRUE(c.errors.size() >= end.size() && c.errors.compare(c.errors.size() - end.size(), end.size(), end) == 0)
        << c.errors;
}

const std::string kTurnIt = "nie miesci sie na planszy 70 x 20, ale obrocony o cwierc (--rotate) sie miesci";
const std::string kTurnItBack =
    "nie miesci sie na planszy 70 x 20, ale bez tego obrotu (o jedno --rotate mniej) sie miesci";
const std::string kNeither = "nie miesci sie na planszy 70 x 20";

INSTANTIATE_TEST_SUITE_P(Sizes, FitsTurned, testing::Values(
    TurnCase{"TallerThanTheBoard", {}, "x = 20, y = 21\no19$19bo$o!\n", "wzor ma 20 x 21 komorek i " + kTurnIt},
    TurnCase{"TallAndMirrored", {"--flip"}, "x = 20, y = 21\no19$19bo$o!\n", kTurnIt},
    TurnCase{"TurnedTwice", {"--rotate", "--rotate"}, "x = 20, y = 21\no19$19bo$o!\n", kTurnIt},
    TurnCase{"TurnedTooTall", {"--rotate"}, "x = 21, y = 2\n21o$o!\n",
             "wzor ma 2 x 21 komorek (po obrocie o cwierc) i " + kTurnItBack},
    TurnCase{"TurnedThriceTooTall", {"--rotate", "--rotate", "--rotate"}, "x = 21, y = 2\n21o$o!\n", kTurnItBack},
    // The board turned, 20 x 70.
    TurnCase{"TheBoardTurned", {}, "x = 20, y = 70\n" + Repeated("20o$", 69) + "20o!\n", kTurnIt},
    // From --at: 5 x 4 runs past the right edge from column 67, 4 x 5 not.
    TurnCase{"PastTheRightFromAt", {"--at", "67", "1"}, Contents(File("proba.rle")),
             "wzor ma 5 x 4 komorek i od kolumny 67, rzedu 1 " + kTurnIt},
    TurnCase{"PastTheBottomEitherWay", {"--at", "67", "17"}, Contents(File("proba.rle")),
             "od kolumny 67, rzedu 17 " + kNeither},
    TurnCase{"TooTallEitherWay", {}, "x = 1, y = 71\no70$o!\n", "wzor ma 1 x 71 komorek i " + kNeither},
    TurnCase{"TooBigEitherWay", {}, "x = 71, y = 21\no$70bo19$o!\n", "wzor ma 71 x 21 komorek i " + kNeither}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cell of a box `width` x `height` from `column` and `row`.
Cells Box(int column, int row, int width, int height)
{
    Cells cells;
    for (int y = row; y < row + height; ++y) {
        for (int x = column; x < column + width; ++x) {
            cells.insert({x, y});
        }
    }
    return cells;
}

// A box of live cells in each format: `width` x `height` from 0 0.
std::string LiveBox(const std::string& format, int width, int height)
{
    std::string text;
    const std::string row = std::to_string(width) + "o";
    if (format == "rle") {
        text = "x = " + std::to_string(width) + ", y = " + std::to_string(height) + "\n";
        for (int y = 0; y < height; ++y) {
            text += row + (y + 1 < height ? "$\n" : "!\n");
        }
    } else if (format == "cells") {
        for (int y = 0; y < height; ++y) {
            text += std::string(static_cast<std::size_t>(width), 'O') + "\n";
        }
    } else if (format == "lif" || format == "lif-twice") {
        text = "#Life 1.06\n";
        for (int times = format == "lif" ? 1 : 2; times > 0; --times) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    text += std::to_string(x) + " " + std::to_string(y) + "\n";
                }
            }
        }
    } else if (format == "dialogue") {
        for (int y = 1; y <= height; ++y) {
            for (int x = 1; x <= width; ++x) {
                text += std::to_string(x) + " " + std::to_string(y) + "\n";
            }
        }
        text += "0\n";
    }
    return text;
}

struct EdgeCase {
    const char* name;
    std::string contents;
    std::vector<std::string> options;
    Cells cells;  // empty: refused as too big
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class TheWholeBoard : public testing::TestWithParam<EdgeCase> {};

// The edges of what the converter keeps: the whole board alive, 1,400
// cells, in every format and listed twice, placed, turned and mirrored, is
// read whole; a column or a row more, or a corner one cell off, is refused.
TEST_P(TheWholeBoard, IsKeptWholeAndNoMore)
{
    const EdgeCase& e = GetParam();
    const Converted c = ConvertFile(e.contents, e.options);
    if (e.cells.empty()) {
        EXPECT_EQ(c.status, 1) << c.out.substr(0, 200);
        EXPECT_EQ(c.out, "");
        EXPECT_NE(c.errors.find("nie miesci sie na planszy 70 x 20"), std::string::npos) << c.errors;
        return;
    }
    ASSERT_EQ(c.status, 0) << c.errors;
    std::string error;
    EXPECT_EQ(Dialogue(c.out, error), e.cells) << error;
    EXPECT_NE(c.out.find(" " + std::to_string(e.cells.size()) + " zywych"), std::string::npos) << c.out;
}

const Cells kWholeBoard = Box(1, 1, 70, 20);

INSTANTIATE_TEST_SUITE_P(Edges, TheWholeBoard, testing::Values(
    EdgeCase{"Rle", LiveBox("rle", 70, 20), {}, kWholeBoard},
    EdgeCase{"Plaintext", LiveBox("cells", 70, 20), {}, kWholeBoard},
    EdgeCase{"Life106", LiveBox("lif", 70, 20), {}, kWholeBoard},
    EdgeCase{"Life106EachCellTwice", LiveBox("lif-twice", 70, 20), {}, kWholeBoard},
    EdgeCase{"Dialogue", LiveBox("dialogue", 70, 20), {}, kWholeBoard},
    EdgeCase{"RleWithoutAHeader", LiveBox("rle", 70, 20).substr(LiveBox("rle", 70, 20).find('\n') + 1), {},
             kWholeBoard},
    EdgeCase{"AtTheTopLeft", LiveBox("rle", 70, 20), {"--at", "1", "1"}, kWholeBoard},
    EdgeCase{"Mirrored", LiveBox("rle", 70, 20), {"--flip"}, kWholeBoard},
    EdgeCase{"TurnedFromTall", LiveBox("rle", 20, 70), {"--rotate"}, kWholeBoard},
    EdgeCase{"TurnedThriceFromTall", LiveBox("lif", 20, 70), {"--rotate", "--rotate", "--rotate"}, kWholeBoard},
    EdgeCase{"TurnedTwice", LiveBox("cells", 70, 20), {"--rotate", "--rotate"}, kWholeBoard},
    EdgeCase{"OneColumnMore", LiveBox("rle", 71, 20), {}, {}},
    EdgeCase{"OneRowMore", LiveBox("cells", 70, 21), {}, {}},
    EdgeCase{"OneCellMore", LiveBox("lif", 70, 20) + "70 0\n", {}, {}},
    EdgeCase{"Turned", LiveBox("rle", 70, 20), {"--rotate"}, {}},
    EdgeCase{"OneColumnRight", LiveBox("rle", 70, 20), {"--at", "2", "1"}, {}},
    EdgeCase{"OneRowDown", LiveBox("rle", 70, 20), {"--at", "1", "2"}, {}},
    // A box a column or a row smaller, against each edge from --at.
    EdgeCase{"AtTheRightEdge", LiveBox("rle", 69, 20), {"--at", "2", "1"}, Box(2, 1, 69, 20)},
    EdgeCase{"AtTheBottomEdge", LiveBox("rle", 70, 19), {"--at", "1", "2"}, Box(1, 2, 70, 19)},
    EdgeCase{"PastTheRightEdge", LiveBox("rle", 69, 20), {"--at", "3", "1"}, {}},
    EdgeCase{"PastTheBottomEdge", LiveBox("rle", 70, 19), {"--at", "1", "3"}, {}},
    EdgeCase{"TurnedAtTheBottomRight", LiveBox("rle", 19, 69), {"--rotate", "--at", "2", "2"}, Box(2, 2, 69, 19)},
    EdgeCase{"TurnedPastTheBottom", LiveBox("rle", 19, 69), {"--rotate", "--at", "2", "3"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// What is read is bounded at 16 MiB, of the file or of what a gzipped one
// unpacks to: a pattern of exactly that many bytes, its runs padded after
// the !, is read, and one byte more is refused, in the words of the limit.
TEST(Limits, AFileOfTheLimitIsReadAndOneByteMoreIsNot)
{
    const std::size_t limit = std::size_t{16} << 20;
    const std::string pattern = "x = 3, y = 3\nbo$2bo$3o!\n";
    for (const bool gzipped : {false, true}) {
        for (const std::size_t size : {limit, limit + 1}) {
            SCOPED_TRACE((gzipped ? "gzipped, " : "") + std::to_string(size) + " bytes");
            const TemporaryFile made("limit.rle");
            std::ofstream(made.path(), std::ios::binary) << pattern << std::string(size - pattern.size(), 'x');
            std::string path = made.path();
            const TemporaryFile packed("limit.rle.gz");
            if (gzipped) {
                Program gzip(Output::Pipe, false, Input::Pipe,
                             {"sh", "-c", "gzip -c < " + ShellQuote(made.path()) + " > " + ShellQuote(packed.path())});
                ASSERT_EQ(gzip.WaitForExit(seconds(60)), 0);
                path = packed.path();
            }
            const Converted c = Convert({path});
            if (size == limit) {
                ASSERT_EQ(c.status, 0) << c.errors;
                std::string error;
                EXPECT_EQ(Dialogue(c.out, error), kGliderCentred) << error;
            } else {
                EXPECT_EQ(c.status, 1);
                EXPECT_EQ(c.out, "");
                EXPECT_EQ(c.errors, "gra-w-zycie-wzor: " + path + ": " + (gzipped ? "rozpakowany " : "") +
                                        "plik wiekszy niz 16 MiB: to nie jest wzor na te plansze\n");
            }
        }
    }
}

// A dialogue that cannot be written, to a full disk or to no standard
// output at all, is said in one line on standard error, with why, and
// status 1.
TEST(Limits, ADialogueNotWrittenIsSaid)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "Wine gives a Windows program no /dev/full";
    }
    for (const auto& [output, why] : {std::pair{"> /dev/full", ": brak miejsca na dysku\n"}, std::pair{">&-", ""}}) {
        SCOPED_TRACE(output);
        Program converter(Output::Pipe, false, Input::Pipe,
                          {"sh", "-c", ShellWords(ConverterCommand({File("proba.rle")})) + " " + output});
        const int status = converter.WaitForExit(seconds(30));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
        const std::string said = "gra-w-zycie-wzor: " + File("proba.rle") + ": nie da sie pisac na standardowe wyjscie";
        const std::string errors = converter.errors();
        EXPECT_EQ(errors.rfind(said, 0), 0u) << errors;
        EXPECT_NE(errors.find(why), std::string::npos) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line: " << errors;
    }
}

// A name and a rule are shown whole up to 120 bytes, and a line of
// comment up to 1,000; one byte more is cut there, with ... after it.
TEST(Words, AreCutOnlyPastTheirLimits)
{
    struct Case {
        const char* name;
        std::string contents;
        std::string shows;  // in the output, or the refusal
    };
    const auto n = [](std::size_t size) { return std::string(size, 'n'); };
    const std::string rule = "B36/S23";
    for (const Case& k : {
             Case{"a name of 120", "#N " + n(120) + "\nx = 1, y = 1\no!\n", "\n" + n(120) + ": 1 x 1 komorek"},
             Case{"a name of 121", "#N " + n(121) + "\nx = 1, y = 1\no!\n", "\n" + n(120) + "...: 1 x 1 komorek"},
             Case{"a comment of 1000", "#C " + n(1000) + "\nx = 1, y = 1\no!\n", "\n\n" + n(1000) + "\n"},
             Case{"a comment of 1001", "#C " + n(1001) + "\nx = 1, y = 1\no!\n", "\n\n" + n(1000) + "...\n"},
             Case{"a rule of 120", "x = 1, y = 1, rule = " + rule + n(113) + "\no!\n",
                  "regula " + rule + n(113) + " to nie"},
             Case{"a rule of 121", "x = 1, y = 1, rule = " + rule + n(114) + "\no!\n",
                  "regula " + rule + n(113) + "... to nie"},
         }) {
        SCOPED_TRACE(k.name);
        const Converted c = ConvertFile(k.contents, {});
        const std::string& shown = c.status == 0 ? c.out : c.errors;
        EXPECT_NE(shown.find(k.shows), std::string::npos) << shown;
    }
}

}  // namespace
