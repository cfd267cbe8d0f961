// What a harness's program wrote to a file in memory that stood for its
// standard output or error: all of it, read from the start, and the file
// then emptied for the next input.
#pragma once

#include <string>
#include <unistd.h>

inline std::string zabierz(int fd)
{
    std::string tekst;
    char porcja[4096];
    (void)lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, porcja, sizeof porcja)) > 0;) {
        tekst.append(porcja, static_cast<std::size_t>(n));
    }
    (void)ftruncate(fd, 0);
    (void)lseek(fd, 0, SEEK_SET);
    return tekst;
}
