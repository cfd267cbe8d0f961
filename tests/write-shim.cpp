// Loaded with LD_PRELOAD into a program under test: a write to a file whose
// name ends in ".rle" writes nothing and fails with no reason given (0
// bytes, errno 0), as a file system may; every other write is the C
// library's own. The programs are not changed.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    char link[64];
    char target[4096];
    (void)std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target);
    if (n > 4 && std::memcmp(target + n - 4, ".rle", 4) == 0) {
        errno = 0;
        return 0;
    }
    return real(fd, data, size);
}
