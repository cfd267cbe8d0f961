// When nobody can read the generations any more, the program ends quietly
// with status 1; otherwise it never ends by itself.
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>

namespace {

using std::chrono::milliseconds;

enum class When { AtStart, DuringTheDialogue, DuringTheGame };

struct GoneCase {
    const char* name;
    Output output;
    When when;  // when the reader closes the pipe
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class OutputGone : public testing::TestWithParam<GoneCase> {};

TEST_P(OutputGone, EndsTheProgramWithAFailureStatus)
{
    const GoneCase& c = GetParam();
    Program program(c.output, /*ignore_sigpipe=*/true);
    const auto shown = [](std::size_t size) {
        return [size](const std::string& output) { return output.size() >= size; };
    };
    if (c.when == When::DuringTheDialogue) {
        // It waits for a column; the next prompt has nowhere to go.
        ASSERT_TRUE(program.Exchange("", false, shown(Session::Dialogue(1).size()), std::chrono::seconds(10)));
        program.CloseOutput();
        ASSERT_TRUE(program.Type("3 5\n", std::chrono::seconds(10)));
    } else if (c.when == When::DuringTheGame) {
        ASSERT_TRUE(program.Exchange("-1\n", false, shown(20000), std::chrono::seconds(10)));
        program.CloseOutput();
    }
    // Ending takes no time; starting Wine on a loaded machine can.
    const int status = program.WaitForExit(milliseconds(10000));
    ASSERT_NE(status, -1) << "still running 10 seconds after its output went away";
    EXPECT_TRUE(WIFEXITED(status)) << DescribeStatus(status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << DescribeStatus(status);
    EXPECT_EQ(program.errors(), "") << "it should end quietly";
}

INSTANTIATE_TEST_SUITE_P(Ways, OutputGone, testing::Values(
    GoneCase{"ReaderGoesDuringTheGame", Output::Pipe, When::DuringTheGame},
    GoneCase{"ReaderGoesDuringTheDialogue", Output::Pipe, When::DuringTheDialogue},
    GoneCase{"StartedWithOutputClosed", Output::Closed, When::AtStart},
    GoneCase{"DiskFull", Output::Full, When::AtStart}),
    [](const auto& info) { return std::string(info.param.name); });

// With SIGPIPE at its default, the reader going away ends the program as it
// ends any other filter in a pipeline. A Windows program has no such
// signal: its write fails, and it ends with status 1.
TEST(OutputGone, ReaderClosingThePipeStopsItByDefault)
{
    Program program;
    ASSERT_TRUE(program.Exchange("0\n", false, [](const std::string& output) {
        return output.size() > 20000;
    }, std::chrono::seconds(10)));
    program.CloseOutput();
    // Ending takes no time; starting Wine on a loaded machine can.
    const int status = program.WaitForExit(milliseconds(10000));
    ASSERT_NE(status, -1) << "still running 10 seconds after its output went away";
    if (WindowsBuild()) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
    } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << DescribeStatus(status);
    }
}

// gra-w-zycie > plik, typed at a terminal: the answers come from the
// terminal, and the file gets what any pipe or file gets.
TEST(OutputToAFile, GetsThePipesBytesWhenTheAnswersComeFromATerminal)
{
    const Board blinker = Board::With({{34, 10}, {35, 10}, {36, 10}});
    // A terminal's Enter key sends a carriage return.
    const Session run = Play("34 10 35 10 36 10 0\r", 3, false, {}, Input::Terminal);
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(run.before, Session::Dialogue(4));
    EXPECT_EQ(run.generations[0], blinker);
    EXPECT_EQ(run.generations[1], Step(blinker));
    EXPECT_EQ(run.generations[2], blinker);
}

// Nothing else ends it: not the end of its input, not a long run.
TEST(Endless, KeepsShowingGenerationsAfterItsInputHasEnded)
{
    const Session run = Play("3 5\n", 500, true);
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_TRUE(run.still_running);
}

}  // namespace
