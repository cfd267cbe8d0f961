// A save that fails with no reason given, as a file system may fail one (a
// write that takes nothing and sets no errno, made so by write-shim.so
// loaded into the program): the viewer and the editor say alike that it
// was not saved and why, as an input/output error, and leave no file.
#include "emulator.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

// The names in `folder`, but for . and ..
int Entries(const std::string& folder)
{
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            n += std::string(e->d_name) == "." || std::string(e->d_name) == ".." ? 0 : 1;
        }
        closedir(d);
    }
    return n;
}

TEST(SaveFails, WithNoReasonGivenSaysSoAsTheOtherProgramDoes)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the shim is a Linux library";
    }
    for (const bool viewer : {true, false}) {
        SCOPED_TRACE(viewer ? "the viewer" : "the editor");
        const TemporaryFile folder(viewer ? "save-fails-viewer" : "save-fails-editor");
        ASSERT_EQ(mkdir(folder.path().c_str(), 0700), 0);
        const std::string before = "cd " + ShellQuote(folder.path()) + " && export LD_PRELOAD=" +
                                   ShellQuote(GRA_W_ZYCIE_WRITE_SHIM) + " ASAN_OPTIONS=verify_asan_link_order=0; exec ";
        OnTerminal terminal(viewer ? Input::Pipe : Input::Terminal,
                            {"sh", "-c",
                             before + (viewer ? ShellWords(PacerCommand({"10"}))
                                              : ShellWords(EditorCommand()) + " > /dev/null")});
        ASSERT_TRUE(terminal.started());
        Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, viewer);
        const auto deadline = steady_clock::now() + seconds(30);
        const int line = viewer ? kRows : kRows + 1;  // where the message stands
        if (viewer) {
            const std::string clear = "\x1b[H\x1b[2J\x1b[3J";
            std::string board;
            for (int row = 0; row < kRows; ++row) {
                board += std::string(kColumns, row == 10 ? '1' : '0') + "\n";
            }
            terminal.Type(clear + board.append(clear));
            ASSERT_TRUE(ReadUntil(terminal, screen, [&] { return screen.line(kRows).rfind("pokolenie 0", 0) == 0; },
                                  deadline))
                << screen.text();
        } else {
            ASSERT_TRUE(ReadUntil(terminal, screen, [&] { return screen.line(kRows).rfind("kolumna 1", 0) == 0; },
                                  deadline))
                << screen.text();
        }
        terminal.TypeAtTerminal("z");
        ASSERT_TRUE(ReadUntil(terminal, screen,
                              [&] { return screen.line(line).find("nie zapisano: ") != std::string::npos; }, deadline))
            << screen.text();
        EXPECT_NE(screen.line(line).find("nie zapisano: Input/output error"), std::string::npos) << screen.line(line);
        EXPECT_EQ(Entries(folder.path()), 0) << "a file written in part was left";
        terminal.TypeAtTerminal("q");
        EXPECT_NE(terminal.WaitForExit(seconds(10)), -1);
        (void)rmdir(folder.path().c_str());
    }
}

}  // namespace
