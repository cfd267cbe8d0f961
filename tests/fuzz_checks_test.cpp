// The fuzz harnesses' own checks, which guard the gate: what they take as
// the program's promise kept must be what the programs write, and each
// fault planted in such an output must be caught, so that a check weakened
// by hand fails here rather than letting every input through.
#include "program.h"

#include "fuzz/converter-check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace std::chrono;

struct Ran {
    int status = -1;
    std::string out;
    std::string errors;
};

// The converter on `file`, as the harness sees it: its status, and all it
// wrote on each stream (a Windows build's line ends taken as LF).
Ran Converter(const std::string& file)
{
    Program converter(Output::Pipe, false, Input::Pipe, ConverterCommand({file}));
    converter.Exchange("", true, [](const std::string&) { return false; }, seconds(30));
    const int status = converter.WaitForExit(seconds(30));
    Ran run;
    run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = converter.output();
    run.errors = converter.errors();
    run.errors.erase(std::remove(run.errors.begin(), run.errors.end(), '\r'), run.errors.end());
    return run;
}

// The fixture's pattern as the converter writes it: five cells, 5 x 4,
// and a comment. Run once, when a test first asks for it.
const std::string& Written()
{
    static const std::string written = Converter(PatternFilesFolder() + "/proba.rle").out;
    return written;
}

// Real runs keep the promise: a pattern in each format, and refusals.
TEST(ConverterCheck, TakesWhatTheConverterWrites)
{
    for (const char* file : {"proba.rle", "proba.cells", "proba.lif", "proba-105.lif", "proba.rle.gz",
                             "lifehistory.rle", "too-wide.rle", "garbage.txt", "empty.rle"}) {
        SCOPED_TRACE(file);
        const Ran run = Converter(PatternFilesFolder() + "/" + file);
        ASSERT_NE(run.status, -1);
        EXPECT_EQ(co_nie_tak(run.status, run.out, run.errors), "");
    }
    EXPECT_NE(Written().find("0\n\nProba: 5 x 4 komorek, 5 zywych, od kolumny 33, rzedu 9.\n"), std::string::npos)
        << Written();
}

// `text` with its first `from` changed to `to`.
std::string Changed(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}

struct Planted {
    const char* name;
    int status;
    std::function<std::string()> out;
    std::string errors;
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

class ConverterCheckCatches : public testing::TestWithParam<Planted> {};

// Each fault planted in what the converter wrote, one at a time, is caught.
TEST_P(ConverterCheckCatches, APlantedFault)
{
    const Planted& p = GetParam();
    const std::string out = p.out();
    ASSERT_FALSE(p.status == 0 && out.empty()) << "the fault could not be planted in:\n" << Written();
    EXPECT_NE(co_nie_tak(p.status, out, p.errors), "") << out << p.errors;
}

const std::string kPlace = " komorek, 5 zywych, od kolumny 33, rzedu 9.";

INSTANTIATE_TEST_SUITE_P(Faults, ConverterCheckCatches, testing::Values(
    Planted{"NothingAtAll", 0, [] { return std::string("\n"); }, ""},
    Planted{"AWordForADialogue", 0, [] { return "Wzor\n" + Written(); }, ""},
    Planted{"APairOffTheBoard", 0, [] { return "71 1\n" + Written(); }, ""},
    Planted{"APairInRowZero", 0, [] { return "5 0\n" + Written(); }, ""},
    Planted{"APairTwice", 0, [] { return Written().substr(0, Written().find('\n') + 1) + Written(); }, ""},
    Planted{"ALeadingZero", 0, [] { return "05 5\n" + Written(); }, ""},
    Planted{"NoZero", 0, [] { return Changed(Written(), "\n0\n\n", "\n\n"); }, ""},
    Planted{"NoBlankLineAfterTheZero", 0, [] { return Changed(Written(), "\n0\n\n", "\n0\n"); }, ""},
    Planted{"NoLineOfTheSize", 0, [] { return Written().substr(0, Written().find("0\n\n") + 3); }, ""},
    Planted{"ACellCountOneOff", 0, [] { return Changed(Written(), "5 zywych", "4 zywych"); }, ""},
    Planted{"ABoxThatMissesACell", 0, [] { return Changed(Written(), "5 x 4" + kPlace, "5 x 3" + kPlace); }, ""},
    Planted{"ABoxOneColumnOver", 0, [] { return Changed(Written(), "od kolumny 33", "od kolumny 34"); }, ""},
    Planted{"AnEscapeInTheWords", 0, [] { return Changed(Written(), "Proba", "\x1b[2JProba"); }, ""},
    Planted{"ADeleteInTheWords", 0, [] { return Written() + "\x7f\n"; }, ""},
    Planted{"NoBlankLineBeforeTheComments", 0, [] { return Changed(Written(), "rzedu 9.\n\n", "rzedu 9.\n"); }, ""},
    Planted{"ARefusalWithADialogue", 1, [] { return Written(); }, "gra-w-zycie-wzor: x: nie\n"},
    Planted{"ARefusalSaidInTwoLines", 1, [] { return std::string(); }, "gra-w-zycie-wzor: x:\nnie\n"},
    Planted{"ARefusalSaidNowhere", 1, [] { return std::string(); }, ""},
    Planted{"ARefusalWithoutItsLineEnd", 2, [] { return std::string(); }, "gra-w-zycie-wzor: zle"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
