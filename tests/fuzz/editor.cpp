// libFuzzer's harness for gra-w-zycie-edytor's keys: each input is a
// window's size and the bytes a terminal sends (keys, arrows, mouse reports,
// whole or broken, in pieces as reads would give them), taken by the
// program's own code in this process, and drawn after each piece. Whatever
// comes:
//
// - the cursor stays on the board;
// - Enter writes a dialogue of the cells on the board, each once on a line
//   of its own, then 0, and nothing more;
// - undoing every change gives back the board as it was opened, empty.
//
// z is left out: it writes files, and is no matter of the keys. Built and
// run by tests/fuzz/run.
#include "prelude.h"

#include "../../src/gra-w-zycie-edytor.cpp"

#undef main
#undef exit

#include "captured.h"

#include <set>
#include <sys/mman.h>
#include <utility>

namespace {

[[noreturn]] void zle(const char* co)
{
    std::fprintf(stderr, "%s\n", co);
    std::abort();
}

// The dialogue written on Enter: the cells of the board, each once, a line
// each, then 0, and nothing more.
void sprawdz_dialog(const std::string& tekst)
{
    std::set<std::pair<int, int>> komorki;
    if (dialog(tekst, komorki) != tekst.size()) {
        zle("not a dialogue, or more after it");
    }
    for (int y = 0; y < RZEDY; ++y) {
        for (int x = 0; x < KOLUMNY; ++x) {
            if (E.zywa[y][x] != (komorki.count({x + 1, y + 1}) == 1)) {
                zle("the dialogue is not the board");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dane, std::size_t ile)
{
    static const int wyjscie = memfd_create("stdout", 0);
    if (ile < 2) {
        return 0;
    }
    E = Edytor{};
    W = Widok{};
    W.rzedy = 1 + dane[0] % 40;
    W.kolumny = 1 + dane[1] % 100;
    zalegle.clear();
    std::fflush(stdout);
    const int stare = dup(STDOUT_FILENO);
    (void)dup2(wyjscie, STDOUT_FILENO);
    int status = -1;
    try {
        // A read ends at each byte 0xff, as though the rest came later.
        std::size_t od = 2;
        while (od < ile) {
            std::size_t koniec = od;
            while (koniec < ile && dane[koniec] != 0xff) {
                ++koniec;
            }
            for (std::size_t i = od; i < koniec; ++i) {
                zalegle += dane[i] == 'z' ? 'x' : static_cast<char>(dane[i]);
            }
            przetworz(false);
            idz_za_kursorem();
            narysuj();
            od = koniec + 1;
        }
        przetworz(true);
    } catch (const Wyjscie& w) {
        status = w.status;
    }
    std::fflush(stdout);
    (void)dup2(stare, STDOUT_FILENO);
    (void)close(stare);
    const std::string dialog_tekst = zabierz(wyjscie);

    if (E.x < 0 || E.x >= KOLUMNY || E.y < 0 || E.y >= RZEDY) {
        zle("the cursor is off the board");
    }
    if (status == 0) {
        sprawdz_dialog(dialog_tekst);
    } else if (!dialog_tekst.empty()) {
        zle("something written without Enter");
    }
    while (!E.zmiany.empty()) {
        cofnij();
    }
    for (const auto& rzad : E.zywa) {
        for (const bool zywa : rzad) {
            if (zywa) {
                zle("undoing every change does not give the board back as it was opened");
            }
        }
    }
    return 0;
}
