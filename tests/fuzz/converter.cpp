// libFuzzer's harness for gra-w-zycie-wzor: each input is a pattern file,
// converted by the program's own main in this process, and the result must
// be what the program promises whatever the file holds (converter-check.h:
// a dialogue and its pattern's words, or nothing and one line on standard
// error), and the memory it holds at once stays under 64 MB.
//
// Built and run by tests/fuzz/run, with the fixtures and wzory/ as seeds.
#include "prelude.h"

#include "../../src/gra-w-zycie-wzor.cpp"

#undef main
#undef exit

#include "captured.h"
#include "converter-check.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// The bytes held now and at most, through operator new, which every string
// and vector of the program's goes through.
std::atomic<std::size_t> trzymane{0};
std::atomic<std::size_t> najwiecej{0};

}  // namespace

// Every form of new and delete but the aligned ones, which none of these
// types needs, counts its bytes.
namespace {

void* wez(std::size_t ile) noexcept
{
    void* p = std::malloc(ile + sizeof(std::max_align_t));
    if (p == nullptr) {
        return nullptr;
    }
    *static_cast<std::size_t*>(p) = ile;
    const std::size_t teraz = trzymane += ile;
    for (std::size_t byl = najwiecej; teraz > byl && !najwiecej.compare_exchange_weak(byl, teraz);) {
    }
    return static_cast<char*>(p) + sizeof(std::max_align_t);
}

void oddaj(void* p) noexcept
{
    if (p != nullptr) {
        void* poczatek = static_cast<char*>(p) - sizeof(std::max_align_t);
        trzymane -= *static_cast<std::size_t*>(poczatek);
        std::free(poczatek);
    }
}

void* wez_albo_rzuc(std::size_t ile)
{
    void* p = wez(ile);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

void* operator new(std::size_t ile) { return wez_albo_rzuc(ile); }
void* operator new[](std::size_t ile) { return wez_albo_rzuc(ile); }
void* operator new(std::size_t ile, const std::nothrow_t& /*bez*/) noexcept { return wez(ile); }
void* operator new[](std::size_t ile, const std::nothrow_t& /*bez*/) noexcept { return wez(ile); }
void operator delete(void* p) noexcept { oddaj(p); }
void operator delete[](void* p) noexcept { oddaj(p); }
void operator delete(void* p, std::size_t /*ile*/) noexcept { oddaj(p); }
void operator delete[](void* p, std::size_t /*ile*/) noexcept { oddaj(p); }
void operator delete(void* p, const std::nothrow_t& /*bez*/) noexcept { oddaj(p); }
void operator delete[](void* p, const std::nothrow_t& /*bez*/) noexcept { oddaj(p); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dane, std::size_t ile)
{
    static const int plik = memfd_create("pattern", 0);
    static const int wyjscie = memfd_create("stdout", 0);
    static const int bledy = memfd_create("stderr", 0);
    (void)ftruncate(plik, 0);
    (void)pwrite(plik, dane, ile, 0);
    const std::string sciezka = "/proc/self/fd/" + std::to_string(plik);

    char nazwa[] = "gra-w-zycie-wzor";
    std::string kopia = sciezka;
    char* argv[] = {nazwa, kopia.data(), nullptr};
    najwiecej = trzymane.load();
    const std::size_t przed = trzymane;
    int status = 0;
    {
        const Przechwycenie przechwycenie(wyjscie, bledy);
        try {
            status = program_main(2, argv);
        } catch (const Wyjscie& w) {
            status = w.status;
        }
    }

    const std::string out = zabierz(wyjscie);
    const std::string err = zabierz(bledy);
    const std::string zle = co_nie_tak(status, out, err);
    if (!zle.empty()) {
        std::fprintf(stderr, "%s\n", zle.c_str());
        std::abort();
    }
    if (najwiecej - przed > (64U << 20)) {
        std::fprintf(stderr, "%zu bytes held at once\n", najwiecej - przed);
        std::abort();
    }
    return 0;
}
