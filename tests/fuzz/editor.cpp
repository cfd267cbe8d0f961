// libFuzzer's harness for gra-w-zycie-edytor's keys: each input is a
// window's size and the bytes a terminal sends (keys, arrows, mouse reports,
// whole or broken, in pieces as reads would give them), taken by the
// program's own code in this process, and drawn after each piece. Whatever
// comes:
//
// - the cursor stays on the board;
// - Enter writes a dialogue of the cells on the board, each once on a line
//   of its own, then 0, and nothing more;
// - undoing every change gives back the board as it was opened, empty,
//   where the input was too short to make more changes than are kept;
//   and no more are kept than that.
//
// The checks themselves are in editor-checks.h, where a test shows each
// failing on a board or a dialogue that is wrong.
//
// z is left out: it writes files, and is no matter of the keys. Built and
// run by tests/fuzz/run.
#include "prelude.h"

#include "../../src/gra-w-zycie-edytor.cpp"

#undef main
#undef exit

#include "editor-checks.h"

#include <sys/mman.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dane, std::size_t ile)
{
    static const int wyjscie = memfd_create("stdout", 0);
    // The frames go where a terminal would take them, never to standard
    // output, where only the dialogue may go.
    static const int ekran = open("/dev/null", O_WRONLY | O_CLOEXEC);
    terminal.ekran = ekran;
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

    const auto zle = [](const std::string& co) {
        if (!co.empty()) {
            std::fprintf(stderr, "%s\n", co.c_str());
            std::abort();
        }
    };
    zle(sprawdz::kursor(E.x, E.y));
    zle(sprawdz::wyjscie(status, dialog_tekst, E.zywa));
    if (E.zmiany.size() > ZMIAN_NAJWIECEJ) {
        zle("more changes kept than the editor says it keeps");
    }
    // Every change takes a byte of input at least: from an input shorter
    // than the changes kept, none was let go.
    if (ile - 2 <= ZMIAN_NAJWIECEJ) {
        while (!E.zmiany.empty()) {
            cofnij();
        }
        zle(sprawdz::cofniete(E.zywa));
    }
    return 0;
}
