// The floor for the benchmark: writes what the game writes per generation,
// 20 lines of 70 digits and the clear, the same way, and computes nothing.
#include <cstdlib>
#include <cstring>
#include <iostream>

int main()
{
    static char screen[20 * 71 + 11];
    for (int row = 0; row < 20; ++row) {
        std::memset(screen + row * 71, '0', 70);
        screen[row * 71 + 70] = '\n';
    }
    std::memcpy(screen + 20 * 71, "\x1b[H\x1b[2J\x1b[3J", 11);
    for (;;) {
        std::cout.write(screen, sizeof screen);
        std::cout.flush();
        if (!std::cout) {
            return EXIT_FAILURE;
        }
    }
}
