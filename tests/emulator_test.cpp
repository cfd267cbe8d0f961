// The tests' own terminal emulator, tests/emulator.h, where it must do what
// a terminal does for the other tests to mean anything.

#include "emulator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A character split across two reads, at each of its bytes, shows as the
// one character, as it does in a terminal that reads a pipe in pieces: the
// graph's blocks come in three bytes each, and a screen that showed a cut
// one as two wrong characters would fail the viewer's tests now and then.
TEST(Emulator, ShowsACharacterSplitAcrossReads)
{
    const std::string block = "\xe2\x96\x81";  // U+2581, the lowest eighth
    for (std::size_t cut = 0; cut <= block.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        const std::string text = "a" + block + "b";
        {
            Emulator screen(20, 5);
            screen.Feed(text.substr(0, 1 + cut));
            screen.Feed(text.substr(1 + cut));
            EXPECT_EQ(screen.character(0, 0), static_cast<uint32_t>('a'));
            EXPECT_EQ(screen.character(0, 1), 0x2581U);
            EXPECT_EQ(screen.character(0, 2), static_cast<uint32_t>('b'));
        }
        {
            Emulator screen(20, 5);
            (void)screen.FeedUntil(text.substr(0, 1 + cut), [] { return false; });
            (void)screen.FeedUntil(text.substr(1 + cut), [] { return false; });
            EXPECT_EQ(screen.character(0, 1), 0x2581U);
            EXPECT_EQ(screen.character(0, 2), static_cast<uint32_t>('b'));
        }
    }
}

}  // namespace
