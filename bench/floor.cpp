// The floor for the benchmark: writes what the game writes per generation,
// 20 lines of 70 digits and the clear, the same way, and computes nothing.
#include <cstdlib>
#include <iostream>
#include <string>

int main()
{
    std::string screen;
    for (int row = 0; row < 20; ++row) {
        screen.append(70, '0');
        screen += '\n';
    }
    screen += "\x1b[H\x1b[2J\x1b[3J";
    for (;;) {
        std::cout.write(screen.data(), static_cast<std::streamsize>(screen.size()));
        std::cout.flush();
        if (!std::cout) {
            return EXIT_FAILURE;
        }
    }
}
