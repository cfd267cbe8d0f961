// The floor for the benchmark: writes what the game writes to a pipe per
// generation, 20 lines of 70 digits and the clear, 1,431 bytes, with one
// plain write(2) each, and computes nothing. Nothing can show generations
// faster through the same pipe.
#include <cstdlib>
#include <string>
#include <unistd.h>

int main()
{
    std::string screen;
    for (int row = 0; row < 20; ++row) {
        screen.append(70, '0');
        screen += '\n';
    }
    screen += "\x1b[H\x1b[2J\x1b[3J";
    for (;;) {
        if (write(STDOUT_FILENO, screen.data(), screen.size()) != static_cast<ssize_t>(screen.size())) {
            return EXIT_FAILURE;
        }
    }
}
