// libFuzzer's harness for gra-w-zycie-wzor: each input is a pattern file,
// converted by the program's own main in this process, and the result must
// be what the program promises whatever the file holds:
//
// - status 0 means a dialogue on standard output: pairs on the board, each
//   once on a line of its own, then 0; then a blank line, the line that
//   says the pattern's size, cells and place, all true of the dialogue, and
//   its comments; no control byte but the line ends;
// - any other status means nothing on standard output and one line on
//   standard error;
// - the memory it holds at once stays under 64 MB.
//
// Built and run by tests/fuzz/run, with the fixtures and wzory/ as seeds.
#include "prelude.h"

#include "../../src/gra-w-zycie-wzor.cpp"

#undef main
#undef exit

#include "captured.h"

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


// Whether `tekst` is what the converter writes: a dialogue, a blank line,
// the line that says the pattern's size, its cells and where it stands
// (which must hold every cell of the dialogue, and as many), and then its
// comments, if any; nothing but a line end under 0x20, or 0x7f.
bool wynik(const std::string& tekst)
{
    for (const char c : tekst) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) {
            return false;
        }
    }
    std::set<std::pair<int, int>> komorki;
    const std::size_t koniec = dialog(tekst, komorki);
    if (koniec == 0 || tekst.compare(koniec, 1, "\n") != 0) {
        return false;
    }
    const std::size_t od = koniec + 1;
    const std::size_t do_konca = tekst.find('\n', od);
    if (do_konca == std::string::npos) {
        return false;
    }
    // After the pattern's name, which may hold anything but a line end.
    const std::string linia = tekst.substr(od, do_konca - od);
    const std::size_t nazwa = linia.rfind(": ");
    long szerokosc = 0;
    long wysokosc = 0;
    unsigned long zywe = 0;
    long kolumna = 0;
    long rzad = 0;
    if (nazwa == std::string::npos ||
        std::sscanf(linia.c_str() + nazwa, ": %ld x %ld komorek, %lu zywych, od kolumny %ld, rzedu %ld.", &szerokosc,
                    &wysokosc, &zywe, &kolumna, &rzad) != 5 ||
        linia.substr(nazwa) != ": " + std::to_string(szerokosc) + " x " + std::to_string(wysokosc) + " komorek, " +
                                   std::to_string(zywe) + " zywych, od kolumny " + std::to_string(kolumna) +
                                   ", rzedu " + std::to_string(rzad) + "." ||
        zywe != komorki.size()) {
        return false;
    }
    for (const auto& [x, y] : komorki) {
        if (x < kolumna || x >= kolumna + szerokosc || y < rzad || y >= rzad + wysokosc) {
            return false;
        }
    }
    // The comments, after a blank line.
    return do_konca + 1 == tekst.size() || tekst.compare(do_konca + 1, 1, "\n") == 0;
}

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
    if (status == 0 && !wynik(out)) {
        std::fprintf(stderr, "status 0, but not a dialogue and its pattern on standard output:\n%.300s\n",
                     out.c_str());
        std::abort();
    }
    if (status != 0 && (!out.empty() || err.empty() || err.find('\n') != err.size() - 1)) {
        std::fprintf(stderr, "status %d, with %zu bytes on standard output and this on standard error:\n%.300s\n",
                     status, out.size(), err.c_str());
        std::abort();
    }
    if (najwiecej - przed > (64U << 20)) {
        std::fprintf(stderr, "%zu bytes held at once\n", najwiecej - przed);
        std::abort();
    }
    return 0;
}
