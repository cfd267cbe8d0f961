// gra-w-zycie-edytor: the starting cells of the game of life, drawn on the
// board with the keys or the mouse.
//
//   gra-w-zycie-edytor [--no-mouse] [PLIK] > moj.txt && gra-w-zycie-graj moj.txt
//
// Shows the 70 x 20 board on the terminal as the game shows it, digits, the
// cell under the cursor in reverse video, and under it a status line and a
// line of the keys. The player moves the cursor with the arrows or h j k l,
// brings a cell to life or lets it die with space or x, draws with the left
// mouse button and erases with the right, clears the board with c, fills it
// at random with r and undoes with u, again and again back to the board as
// it was opened; ? shows every key on one screen. Enter writes the game's
// dialogue to standard output, one column and row a line and then 0, and
// ends with status 0; q or Esc leaves without writing anything, with
// status 1.
//
// The screen and the keys are the terminal's (/dev/tty, or the console on
// Windows), never standard input or output, which stay free for the pipe.
// It draws on the terminal's alternate screen, so that the shell's screen
// comes back afterwards (with --drugi-ekran, on the one that
// gra-w-zycie-graj has taken, which it leaves only for a stop), and it
// gives the terminal back as it found it on every way out; see "The
// terminal".
//
// What it shares with the viewer, the one command and the converter is in
// three headers: terminal.h (taking the terminal and giving it back, the
// signals, the wait, colour), klawisze.h (its table of keys, which the one
// command's --help reads too, and the cutting of what the terminal sends
// into keys, an escape sequence whole) and pliki.h (the bounded read,
// saving as RLE, refusals and the cleaning of what they print, the programs
// next to this one, the reader of the arguments). This file holds the
// editor's own: its board, its screen, what its keys do, and its arguments.
//
// PLIK is a dialogue (as wzory/*.txt), read as the game reads it, or any
// pattern file that gra-w-zycie-wzor reads, which it runs to read it: one
// found next to this program first, then on PATH. A file refused is refused
// before the terminal is looked at, with one line on standard error.
//
// Standard library only, but for POSIX read, write, poll, termios and the
// running of the converter, and on Windows the console API. It emits VT100
// escapes directly; it does not need curses.

#include <algorithm>
#include <chrono>
#include <deque>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "klawisze.h"
#include "pliki.h"
#include "terminal.h"

using namespace klawisze_edytora;

#ifndef _WIN32
#include <sys/wait.h>
#endif

constexpr char PROGRAM[] = "gra-w-zycie-edytor";

// === The board =============================================================

constexpr int KOMORKI = KOLUMNY * RZEDY;

// How many changes `u` can undo. A key changes a cell, a fill or a clear
// the board's 1,400, so that 1,000 fills take under 3 MB however long the
// editor runs: a paste of 100,000 r's no longer keeps every board it made.
constexpr std::size_t ZMIAN_NAJWIECEJ = 1000;

// Everything the editor remembers, in one place.
struct Edytor {
    bool zywa[RZEDY][KOLUMNY] = {};
    int x = 0;  // the cursor, from 0
    int y = 0;
    // Each change kept for `u`: the cells it turned over, which it turns
    // back. A drag of the mouse is one change, however many cells it takes.
    // The last ZMIAN_NAJWIECEJ are kept, the oldest first.
    std::deque<std::vector<short>> zmiany;
    bool ciagnie = false;  // a button is held, and its drag is the last change
    bool mysz = true;      // mouse reports asked of the terminal
    // On the alternate screen that gra-w-zycie-graj has taken for its whole
    // session: left for a stop only.
    bool drugi_ekran = false;
    bool kolor = true;     // live cells bold and in colour, the dead ones dim
    bool pomoc = false;    // every key shown in place of the board, until the next key
    // A message that stands in place of the keys until `komunikat_do`.
    std::string komunikat;
    std::chrono::steady_clock::time_point komunikat_do;
} E;

// Begins a new change, `zmiana` (or an empty one), past which `u` goes back
// first; the oldest change goes once there are too many.
void nowa_zmiana(std::vector<short> zmiana = {})
{
    E.zmiany.push_back(std::move(zmiana));
    if (E.zmiany.size() > ZMIAN_NAJWIECEJ) {
        E.zmiany.pop_front();
    }
}

int ile_zywych()
{
    int ile = 0;
    for (const auto& rzad : E.zywa) {
        ile += static_cast<int>(std::count(rzad, rzad + KOLUMNY, true));
    }
    return ile;
}

// Sets cell (x, y), as part of the last change if `dalej` says so, or of a
// new one. Returns whether it changed.
bool ustaw(int x, int y, bool zywa, bool dalej)
{
    if (E.zywa[y][x] == zywa) {
        return false;
    }
    if (!dalej || E.zmiany.empty()) {
        nowa_zmiana();
    }
    E.zywa[y][x] = zywa;
    E.zmiany.back().push_back(static_cast<short>(y * KOLUMNY + x));
    return true;
}

// Sets every cell of the straight line from (x0, y0) to (x1, y1), as part
// of the last change: a terminal reports a fast drag of the mouse only
// every few cells, and the line fills the gap between two reports, as a
// paint program draws it (Bresenham's line, which steps one cell at a
// time across, down or both).
void kreska(int x0, int y0, int x1, int y1, bool zywa)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int krok_x = x0 < x1 ? 1 : -1;
    const int krok_y = y0 < y1 ? 1 : -1;
    int blad = dx + dy;
    for (;;) {
        (void)ustaw(x0, y0, zywa, true);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        const int podwojny = 2 * blad;
        if (podwojny >= dy) {
            blad += dy;
            x0 += krok_x;
        }
        if (podwojny <= dx) {
            blad += dx;
            y0 += krok_y;
        }
    }
}

// Every cell set by `nowa`, as one change; nothing kept if nothing changed.
void zmien_wszystko(const bool (&nowa)[RZEDY][KOLUMNY])
{
    std::vector<short> zmiana;
    for (int y = 0; y < RZEDY; ++y) {
        for (int x = 0; x < KOLUMNY; ++x) {
            if (E.zywa[y][x] != nowa[y][x]) {
                E.zywa[y][x] = nowa[y][x];
                zmiana.push_back(static_cast<short>(y * KOLUMNY + x));
            }
        }
    }
    if (!zmiana.empty()) {
        nowa_zmiana(std::move(zmiana));
    }
}

void wyczysc()
{
    const bool pusta[RZEDY][KOLUMNY] = {};
    zmien_wszystko(pusta);
}

void wypelnij_losowo()
{
    static std::mt19937 los(std::random_device{}());
    bool nowa[RZEDY][KOLUMNY];
    for (auto& rzad : nowa) {
        for (bool& komorka : rzad) {
            komorka = (los() & 1U) != 0;
        }
    }
    zmien_wszystko(nowa);
}

void cofnij()
{
    if (E.zmiany.empty()) {
        return;
    }
    for (const short i : E.zmiany.back()) {
        E.zywa[i / KOLUMNY][i % KOLUMNY] = !E.zywa[i / KOLUMNY][i % KOLUMNY];
    }
    E.zmiany.pop_back();
}

// The game's dialogue for the board.
std::string dialog()
{
    return dialog_planszy([](int y, int x) { return E.zywa[y][x]; });
}

// === Saving ================================================================
//
// z writes the board drawn as RLE to a new file in the current folder,
// gra-w-zycie-0.rle (the generation it is), or with -2, -3 and so on, as
// pliki.h does it. The key line says so, or why not, for a few seconds.

void powiedz(const std::string& tekst)
{
    E.komunikat = tekst;
    E.komunikat_do = std::chrono::steady_clock::now() + std::chrono::seconds(3);
}

void zapisz()
{
    char plansza[RZEDY][KOLUMNY];
    for (int i = 0; i < KOMORKI; ++i) {
        plansza[i / KOLUMNY][i % KOLUMNY] = E.zywa[i / KOLUMNY][i % KOLUMNY] ? '1' : '0';
    }
    powiedz(zapisz_rle(plansza, 0, ", z edytora", ", from the editor"));
}

// === The file ==============================================================

// Brings to life the cells that the dialogue `tekst` gives, as the game
// would (see pliki.h), or fills the board at random for its -1.
void wczytaj_dialog(const std::string& tekst)
{
    std::vector<std::pair<int, int>> komorki;
    if (komorki_dialogu(tekst, komorki)) {
        for (const auto& [kolumna, rzad] : komorki) {
            E.zywa[rzad - 1][kolumna - 1] = true;
        }
    } else {
        wypelnij_losowo();
    }
    E.zmiany.clear();  // the board as opened is where undoing stops
}

// Where this program lies, for the converter next to it.
std::string argv0 = PROGRAM;

#ifdef _WIN32

// The converter's output for its `argumenty`, read through a pipe; its
// refusal goes straight to standard error. Returns its exit status, or -1
// if it could not be started.
int przez_konwerter(const std::vector<std::string>& argumenty, std::string& wynik)
{
    std::string program = katalog_programu(argv0.c_str()) + "gra-w-zycie-wzor.exe";
    if (GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
        program = "gra-w-zycie-wzor.exe";  // CreateProcess looks on PATH
    }
    // Each argument as one, quoted as the C library splits a command line.
    std::string linia = "gra-w-zycie-wzor";
    for (const std::string& argument : argumenty) {
        dopisz(linia, argument);
    }
    SECURITY_ATTRIBUTES dziedziczy = {sizeof dziedziczy, nullptr, TRUE};
    HANDLE czytaj = nullptr;
    HANDLE pisz = nullptr;
    if (CreatePipe(&czytaj, &pisz, &dziedziczy, 0) == 0) {
        return -1;
    }
    (void)SetHandleInformation(czytaj, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = pisz;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION proces = {};
    std::vector<char> bufor_linii(linia.begin(), linia.end());
    bufor_linii.push_back('\0');
    const BOOL ruszyl = CreateProcessA(program.find_first_of("\\/") != std::string::npos ? program.c_str() : nullptr,
                                       bufor_linii.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                                       &proces);
    CloseHandle(pisz);
    if (ruszyl == 0) {
        CloseHandle(czytaj);
        return -1;
    }
    wynik = czytaj_wszystko(czytaj);
    CloseHandle(czytaj);
    WaitForSingleObject(proces.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(proces.hProcess, &status);
    CloseHandle(proces.hProcess);
    CloseHandle(proces.hThread);
    return static_cast<int>(status);
}

#else

// The converter's output for its `argumenty`, read through a pipe; its
// refusal goes straight to standard error. Returns its exit status, or -1
// if it could not be started. Each argument is one word of its own: no
// name can reach a shell.
int przez_konwerter(const std::vector<std::string>& argumenty, std::string& wynik)
{
    const std::string obok = katalog_programu(argv0.c_str()) + "gra-w-zycie-wzor";
    std::vector<char*> argv = {const_cast<char*>("gra-w-zycie-wzor")};
    for (const std::string& argument : argumenty) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int rura[2];
    if (pipe(rura) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        (void)dup2(rura[1], STDOUT_FILENO);
        (void)close(rura[0]);
        (void)close(rura[1]);
        if (access(obok.c_str(), X_OK) == 0) {
            (void)execv(obok.c_str(), argv.data());
        }
        (void)execvp("gra-w-zycie-wzor", argv.data());
        _exit(127);
    }
    (void)close(rura[1]);
    wynik = czytaj_wszystko(rura[0]);
    (void)close(rura[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
    }
    return 1;
}

#endif

// Opens the editor on `plik`: a dialogue as it is, anything else, or a
// dialogue that `gdzie` (--at, --rotate, --flip) places, through the
// converter, in the editor's name (--caller). Any refusal ends the program
// here, before the terminal is touched.
void otworz(const char* plik, const Polozenie& gdzie)
{
    const std::string nazwa = bez_sterujacych(plik);
    std::string tekst;
    const std::string powod = wczytaj_plik(plik, tekst);
    if (!powod.empty()) {
        odmowa(PROGRAM, nazwa + ": " + powod, 1);
    }
    const bool dialog = to_dialog(tekst);
    if (!dialog || !gdzie.slowa.empty()) {
        std::vector<std::string> argumenty = {"--caller", PROGRAM};
        argumenty.insert(argumenty.end(), gdzie.slowa.begin(), gdzie.slowa.end());
        argumenty.insert(argumenty.end(), {"--", plik});
        tekst.clear();
        const int status = przez_konwerter(argumenty, tekst);
        if (status < 0) {
            odmowa(PROGRAM,
                   nazwa + (dialog ? ": gra-w-zycie-wzor, ktory ustawia wzor (--at, --rotate, --flip), nie dal sie "
                                     "uruchomic"
                                   : ": to nie dialog gry, a gra-w-zycie-wzor, ktory czyta pliki ze wzorami, nie dal "
                                     "sie uruchomic"),
                   1);
        }
        if (status != 0) {
            std::exit(1);  // the converter has said why
        }
    }
    wczytaj_dialog(tekst);
}

// === The terminal ==========================================================
//
// The editor takes the terminal for itself while it runs: keys one at a
// time and no echo, the alternate screen, the cursor hidden and, unless
// --no-mouse, mouse reports. terminal.h gives everything back on every way
// out: at exit (Enter, q, Esc, the terminal gone) and in the handlers of the
// signals that end or stop it. After a stop the loop writes the screen's
// escapes again and draws anew.

// === The keys ==============================================================
//
// Every key is said once, in KLAWISZE_EDYTORA (in klawisze.h, where
// gra-w-zycie-graj's --help reads it too): its name, its hint on the line
// of the keys, its line in the help, and the bytes that press it with what
// each does. The line of the keys, the help (?), the switch (z_litery) and
// the usage text (--help) are all made from it.

// What the byte `c` does, from the table.
Czynnosc z_litery(unsigned char c)
{
    return z_litery(KLAWISZE_EDYTORA, c);
}

// The lines of the help: each key's name, then what it does, the second
// line of it under the first.
std::vector<std::string> linie_pomocy()
{
    return linie_pomocy(KLAWISZE_EDYTORA, NAZWY_EDYTORA, kazdy<Czynnosc>);
}

// The hints, the most needed first, as many as fit whole in `szerokosc`
// columns, two spaces apart: a narrow window leaves out the least needed,
// never cuts one in the middle.
std::string linia_klawiszy(std::size_t szerokosc)
{
    return podpowiedzi(KLAWISZE_EDYTORA, szerokosc, [](const Klawisz<Czynnosc>& k) { return k.miejsce; });
}

// === The screen ============================================================

// The window's size, and the part of the board that it shows.
struct Widok {
    int rzedy = 24;
    int kolumny = 80;
    int gora = 0;  // the first row and column of the board shown
    int lewo = 0;
    // What each line of the window shows now, to draw only what changed.
    std::vector<std::string> linie;
} W;

void zmierz_okno()
{
    const Okno okno = rozmiar_okna();
    W.rzedy = okno.rzedy;
    W.kolumny = okno.kolumny;
}

// The lines of the window, top to bottom: as many of the board's rows as
// there is room for above the two lines under it, each cut to the window.
int rzedy_planszy()
{
    return std::max(1, std::min(RZEDY, W.rzedy - 2));
}

int kolumny_planszy()
{
    return std::min(KOLUMNY, W.kolumny);
}

// Moves the view the least that keeps the cursor in it.
void idz_za_kursorem()
{
    const int wysokosc = rzedy_planszy();
    const int szerokosc = kolumny_planszy();
    W.gora = std::min(std::max(W.gora, E.y - wysokosc + 1), E.y);
    W.gora = std::max(0, std::min(W.gora, RZEDY - wysokosc));
    W.lewo = std::min(std::max(W.lewo, E.x - szerokosc + 1), E.x);
    W.lewo = std::max(0, std::min(W.lewo, KOLUMNY - szerokosc));
}

// The help: ? shows every key and what it does in place of the board, no
// line wider than 80 columns; the next key, whichever it is, only takes it
// away, so that q or Esc pressed to leave the help does not leave the
// editor too. The hint for it stands at the end of the status line, which
// is never longer than 40 columns, so that no window of 80 leaves it out.

constexpr char TYTUL_POMOCY[] = "Klawisze edytora";
constexpr char Z_POMOCY[] = "dowolny klawisz: powrot do planszy";

// The status line: where the cursor stands and how many cells live, then
// the hints that stand there (?), each only if it fits whole.
std::string linia_stanu()
{
    std::string linia = "kolumna " + std::to_string(E.x + 1) + "  rzad " + std::to_string(E.y + 1) + "  zywe " +
                        std::to_string(ile_zywych());
    for (const Klawisz<Czynnosc>& k : KLAWISZE_EDYTORA) {
        if (k.miejsce == 0 && k.podpowiedz != nullptr &&
            linia.size() + 2 + std::strlen(k.podpowiedz) <= static_cast<std::size_t>(W.kolumny)) {
            linia += std::string("  ") + k.podpowiedz;
        }
    }
    return linia;
}

// What line `linia` of the window shows, from 0, as the cells (`znaki`)
// and which of them stands in reverse video (`odwrotny`, or -1).
void linia_okna(int linia, std::string& znaki, int& odwrotny)
{
    odwrotny = -1;
    znaki.clear();
    const int wysokosc = rzedy_planszy();
    if (linia < wysokosc && E.pomoc) {
        static const std::vector<std::string> ekran = [] {
            std::vector<std::string> linie = {TYTUL_POMOCY, ""};
            for (const std::string& l : linie_pomocy()) {
                linie.push_back(l);
            }
            return linie;
        }();
        if (static_cast<std::size_t>(linia) < ekran.size()) {
            znaki = ekran[static_cast<std::size_t>(linia)];
            znaki.resize(std::min(znaki.size(), static_cast<std::size_t>(W.kolumny)));
        }
        return;
    }
    if (linia < wysokosc) {
        const int y = W.gora + linia;
        for (int x = W.lewo; x < W.lewo + kolumny_planszy(); ++x) {
            znaki += E.zywa[y][x] ? '1' : '0';
        }
        if (y == E.y) {
            odwrotny = E.x - W.lewo;
        }
        return;
    }
    if (linia == wysokosc) {
        znaki = linia_stanu();
    } else if (linia == wysokosc + 1) {
        const auto szerokosc = static_cast<std::size_t>(W.kolumny);
        znaki = E.pomoc ? (std::strlen(Z_POMOCY) <= szerokosc ? Z_POMOCY : "")
                : E.komunikat.empty() ? linia_klawiszy(szerokosc)
                                      : E.komunikat;
    }
    if (znaki.size() > static_cast<std::size_t>(W.kolumny)) {
        znaki.resize(static_cast<std::size_t>(W.kolumny));
    }
}

#ifdef _WIN32

// Each line changed goes to the editor's own screen buffer, the cursor's
// cell with its colours swapped.
void narysuj()
{
    CONSOLE_SCREEN_BUFFER_INFO stan;
    if (GetConsoleScreenBufferInfo(bufor_ekranu(), &stan) == 0) {
        std::exit(1);
    }
    const bool wszystko = W.linie.size() != static_cast<std::size_t>(W.rzedy);
    if (wszystko) {
        W.linie.assign(static_cast<std::size_t>(W.rzedy), std::string("\x01"));
    }
    const WORD zwykly = stan.wAttributes;
    std::vector<CHAR_INFO> komorki(static_cast<std::size_t>(W.kolumny));
    for (int linia = 0; linia < W.rzedy; ++linia) {
        std::string znaki;
        int odwrotny = -1;
        linia_okna(linia, znaki, odwrotny);
        const std::string klucz = znaki + '\0' + std::to_string(odwrotny);
        if (W.linie[static_cast<std::size_t>(linia)] == klucz) {
            continue;
        }
        W.linie[static_cast<std::size_t>(linia)] = klucz;
        for (int x = 0; x < W.kolumny; ++x) {
            CHAR_INFO& k = komorki[static_cast<std::size_t>(x)];
            k.Char.AsciiChar = x < static_cast<int>(znaki.size()) ? znaki[static_cast<std::size_t>(x)] : ' ';
            WORD barwa = zwykly;
            if (linia < rzedy_planszy() && E.kolor && !E.pomoc && x < static_cast<int>(znaki.size())) {
                barwa = barwa_konsoli(znaki[static_cast<std::size_t>(x)] == '1', zwykly);
            }
            k.Attributes = x == odwrotny ? static_cast<WORD>(((barwa & 0x0f) << 4) | ((barwa & 0xf0) >> 4)) : barwa;
        }
        const COORD rozmiar = {static_cast<SHORT>(W.kolumny), 1};
        const COORD od = {0, 0};
        SMALL_RECT gdzie = {stan.srWindow.Left, static_cast<SHORT>(stan.srWindow.Top + linia),
                            static_cast<SHORT>(stan.srWindow.Left + W.kolumny - 1),
                            static_cast<SHORT>(stan.srWindow.Top + linia)};
        (void)WriteConsoleOutputA(bufor_ekranu(), komorki.data(), rozmiar, od, &gdzie);
    }
}

#else

// Each refresh is built in one buffer and written with one call, in one
// synchronized update, so that the terminal never shows half of it. Only
// the lines that changed are drawn, unless everything must be. A line as
// wide as the window is not followed by an erase, which would take its
// last character where the cursor waits at the edge.
void narysuj()
{
    const bool wszystko = W.linie.size() != static_cast<std::size_t>(W.rzedy);
    std::string klatka = KLATKA_PRZED;
    if (wszystko) {
        W.linie.assign(static_cast<std::size_t>(W.rzedy), std::string("\x01"));
        klatka += "\x1b[H\x1b[2J";
    }
    for (int linia = 0; linia < W.rzedy; ++linia) {
        std::string znaki;
        int odwrotny = -1;
        linia_okna(linia, znaki, odwrotny);
        std::string tekst;
        if (linia < rzedy_planszy() && E.kolor && !E.pomoc) {
            // The live cells bold and green, the dead ones dim, the cursor's
            // in reverse video on top; the attributes change only where the
            // cells do.
            std::string przed;
            for (std::size_t x = 0; x < znaki.size(); ++x) {
                std::string teraz = znaki[x] == '1' ? ZYWA : MARTWA;
                if (static_cast<int>(x) == odwrotny) {
                    teraz.insert(teraz.size() - 1, ";7");
                }
                if (teraz != przed) {
                    tekst += teraz;
                    przed = teraz;
                }
                tekst += znaki[x];
            }
            tekst += ZWYKLE;
        } else {
            tekst = znaki;
            if (odwrotny >= 0) {
                tekst.replace(static_cast<std::size_t>(odwrotny), 1,
                              "\x1b[7m" + znaki.substr(static_cast<std::size_t>(odwrotny), 1) + "\x1b[27m");
            }
        }
        if (W.linie[static_cast<std::size_t>(linia)] == tekst) {
            continue;
        }
        W.linie[static_cast<std::size_t>(linia)] = tekst;
        klatka += "\x1b[" + std::to_string(linia + 1) + "H" + tekst;
        if (znaki.size() < static_cast<std::size_t>(W.kolumny)) {
            klatka += "\x1b[K";
        }
    }
    klatka += KLATKA_PO;
    // If the terminal has gone, there is nobody to draw for, and the wait
    // for keys ends the editor.
    (void)pisz_na_terminal(klatka.data(), klatka.size());
}

#endif

// === The keys and the mouse ================================================

// A mouse report: the button held (0 left, 2 right), where, from 1, and
// whether it is a press or a drag (rather than a release).
void mysz(int przycisk, int kolumna, int linia, bool wcisniety)
{
    if (!wcisniety) {
        E.ciagnie = false;
        return;
    }
    if (E.pomoc) {
        return;  // no cells are drawn unseen behind the help
    }
    const bool ruch = (przycisk & 32) != 0;
    const int ktory = przycisk & ~(4 | 8 | 16 | 32);  // without Shift, Meta, Ctrl and motion
    if (ktory != 0 && ktory != 2) {
        return;  // the middle button, the wheel, a motion with no button
    }
    const int x = W.lewo + kolumna - 1;
    const int y = W.gora + linia - 1;
    if (kolumna < 1 || linia < 1 || kolumna > kolumny_planszy() || linia > rzedy_planszy()) {
        return;  // off the board
    }
    const bool dalej = ruch && E.ciagnie;
    E.ciagnie = true;
    if (dalej) {
        kreska(E.x, E.y, x, y, ktory == 0);
    } else if (!ustaw(x, y, ktory == 0, false)) {
        nowa_zmiana();  // a drag that begins on a cell as it was
    }
    E.x = x;
    E.y = y;
}

void rusz(Czynnosc k)
{
    E.ciagnie = false;
    switch (k) {
    case LEWO:
        E.x = std::max(0, E.x - 1);
        break;
    case PRAWO:
        E.x = std::min(KOLUMNY - 1, E.x + 1);
        break;
    case GORA:
        E.y = std::max(0, E.y - 1);
        break;
    case DOL:
        E.y = std::min(RZEDY - 1, E.y + 1);
        break;
    case ZYCIE:
        (void)ustaw(E.x, E.y, !E.zywa[E.y][E.x], false);
        break;
    case CZYSC:
        wyczysc();
        break;
    case LOSOWO:
        wypelnij_losowo();
        break;
    case ZAPISZ:
        zapisz();
        break;
    case COFNIJ:
        // An empty change, left by a drag that changed nothing, is passed
        // over, so that each u undoes something.
        while (!E.zmiany.empty() && E.zmiany.back().empty()) {
            E.zmiany.pop_back();
        }
        cofnij();
        break;
    default:
        break;
    }
}

[[noreturn]] void zakoncz(bool start);

// Any key, ZADEN too, while the help is shown only takes it away.
void klawisz(Czynnosc k)
{
    if (E.pomoc) {
        E.pomoc = false;
        return;
    }
    if (k == POMOC) {
        E.pomoc = true;
        E.ciagnie = false;
        return;
    }
    if (k == START || k == WYJSCIE) {
        zakoncz(k == START);
    }
    rusz(k);
}

// The bytes the terminal has sent and not yet taken: an escape sequence may
// arrive in pieces.
std::string zalegle;

// An arrow, by the final byte of its sequence (A up, B down, C right, D
// left), does what its letter of h j k l does; any other final, nothing.
Czynnosc strzalka(char koncowy)
{
    const char* const strzalki = "ABCD";
    const char* const litery = "kjlh";
    const char* const gdzie = koncowy != '\0' ? std::strchr(strzalki, koncowy) : nullptr;
    return gdzie != nullptr ? z_litery(static_cast<unsigned char>(litery[gdzie - strzalki])) : ZADEN;
}

// The numbers of a CSI sequence's parameters, "a;b;c".
std::vector<int> parametry(const std::string& tekst)
{
    std::vector<int> liczby(1, 0);
    for (const char c : tekst) {
        if (c == ';') {
            liczby.push_back(0);
        } else if (c >= '0' && c <= '9') {
            liczby.back() = std::min(100000, liczby.back() * 10 + (c - '0'));
        }
    }
    return liczby;
}

// Takes what it can of `zalegle`, a key at a time as klawisze.h cuts
// them, each escape sequence whole: keys, arrows (ESC [ A, or ESC O A in
// the keypad's mode), SGR mouse reports (ESC [ < b ; x ; y M, or m for a
// release) and X10 ones (ESC [ M and three bytes, each 32 above the button,
// the column and the row, whatever they are: past column 95, bytes of 0x80
// and above; the button's low bits 3, with no motion or wheel, are a
// release). Any other sequence is no key, and Alt with a key none of the
// editor's. A sequence cut short stays for the next read, unless `koniec`
// says no more is coming: then a lone ESC is the Esc key, and the rest is
// dropped.
void przetworz(bool koniec)
{
    std::size_t i = 0;
    while (i < zalegle.size()) {
        const Sekwencja s = pierwsza_sekwencja(std::string_view(zalegle).substr(i), koniec);
        if (s.rodzaj == Sekwencja::brak) {
            break;
        }
        i += s.dlugosc;
        switch (s.rodzaj) {
        case Sekwencja::zwykly:
            klawisz(z_litery(static_cast<unsigned char>(s.znak)));
            break;
        case Sekwencja::esc:
            // Only a lone ESC is the Esc key: one with another ESC after it
            // is a Meta that begins the next key, none of the editor's.
            klawisz(i < zalegle.size() ? ZADEN : z_litery(0x1b));
            break;
        case Sekwencja::alt:
            klawisz(ZADEN);
            break;
        case Sekwencja::ss3:
            klawisz(strzalka(s.znak));
            break;
        case Sekwencja::mysz_x10: {
            const auto bajt = [&](std::size_t k) { return static_cast<unsigned char>(s.parametry[k]) - 32; };
            const int przycisk = bajt(0);
            mysz(przycisk, bajt(1), bajt(2), (przycisk & (3 | 32 | 64)) != 3);
            break;
        }
        case Sekwencja::csi:
            if (!s.parametry.empty() && s.parametry[0] == '<' && (s.znak == 'M' || s.znak == 'm')) {
                const std::vector<int> p = parametry(s.parametry.substr(1));
                if (p.size() == 3) {
                    mysz(p[0], p[1], p[2], s.znak == 'M');
                }
            } else if (s.parametry.find_first_not_of("0123456789;") == std::string::npos) {
                klawisz(strzalka(s.znak));
            }
            break;
        default:
            break;
        }
    }
    zalegle.erase(0, i);
}

// Waits for the terminal's next bytes, or a signal; false if it has gone.
// An escape sequence cut short gets a moment more to arrive whole, after
// which a lone ESC is the Esc key.
bool czytaj_klawisze()
{
    auto do_kiedy = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    const bool czas = !zalegle.empty() || !E.komunikat.empty();
    if (!E.komunikat.empty() && zalegle.empty()) {
        do_kiedy = E.komunikat_do;  // until the message goes
    }
    if (!czekaj_na_klawisz(czas ? &do_kiedy : nullptr).klawisze) {
        if (!zalegle.empty() && std::chrono::steady_clock::now() >= do_kiedy) {
            przetworz(true);
        }
        return true;  // the time, or a signal; the loop looks at what it asked
    }
    char porcja[4096];
    const int n = czytaj_klawisze(porcja, sizeof porcja);
    if (n < 0) {
        return false;
    }
    zalegle.append(porcja, static_cast<std::size_t>(n));
    przetworz(false);
    return true;
}

// === main ==================================================================

// Enter writes the dialogue once the terminal is given back, so that it
// follows the shell's screen; q and Esc write nothing.
[[noreturn]] void zakoncz(bool start)
{
    oddaj_terminal();
    if (!start) {
        std::exit(1);
    }
    const std::string tekst = dialog();
    if (std::fwrite(tekst.data(), 1, tekst.size(), stdout) != tekst.size() || std::fflush(stdout) != 0) {
        odmowa(PROGRAM, "nie da sie pisac na standardowe wyjscie", 1);
    }
    std::exit(0);
}

// The usage text: what the editor is, its keys as the help says them, and
// its options.
std::string uzycie()
{
    std::string tekst =
        "Uzycie: gra-w-zycie-edytor [OPCJE] [PLIK] > moj.txt && gra-w-zycie-graj moj.txt\n"
        "\n"
        "Plansza 70 x 20 do narysowania komorek, od ktorych zaczyna sie gra; Enter\n"
        "wypisuje je jako odpowiedzi dla gry w zycie. PLIK to dialog gry (jak\n"
        "wzory/*.txt) albo wzor, ktory czyta gra-w-zycie-wzor.\n";
    for (const std::string& linia : linie_pomocy()) {
        tekst += linia + "\n";
    }
    return tekst +
           "\n"
           "  --no-mouse     mysz zostaje terminalowi (do zaznaczania tekstu)\n"
           "  --at KOLUMNA RZAD, --rotate, --flip\n"
           "                 ustawiaja, obracaja i odbijaja wzor z PLIKU (gra-w-zycie-wzor)\n"
           "  --drugi-ekran  rysuje na drugim ekranie terminala, ktory wzial ten, kto\n"
           "                 uruchomil edytor, i ktory na koniec zostaje; Ctrl-Z pokazuje\n"
           "                 na ten czas ekran powloki (tak robi gra-w-zycie-graj)\n"
           "  -h, --help     ten opis\n"
           "  --version      wersja\n";
}

int main(int argc, char** argv)
{
    Polozenie gdzie;  // --at, --rotate and --flip, for the converter
    std::vector<Opcja> opcje = opcje_polozenia(gdzie, PROGRAM);
    opcje.push_back({"--no-mouse", [](char** /*slowa*/) { E.mysz = false; }});
    opcje.push_back({"--drugi-ekran", [](char** /*slowa*/) { E.drugi_ekran = true; }});
    const char* plik = najwyzej_jeden_plik(argc, argv, PROGRAM, uzycie().c_str(), std::move(opcje));
    if (plik == nullptr && !gdzie.slowa.empty()) {
        zle_argumenty(PROGRAM, "--at, --rotate i --flip ustawiaja wzor z PLIKU: podaj go");
    }
#ifdef _WIN32
    (void)_setmode(_fileno(stdout), _O_BINARY);
#else
    argv0 = argv[0] != nullptr ? argv[0] : "";
    // A reader of the dialogue that has gone is told as a failed write.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
    if (plik != nullptr) {
        otworz(plik, gdzie);
    }
    E.kolor = kolor_wolno();
    Prosba prosba;
    prosba.caly_ekran = true;
    prosba.mysz = E.mysz;
    prosba.drugi_ekran = E.drugi_ekran;
    if (!wez_terminal(prosba)) {
        odmowa(PROGRAM, "nie ma terminala, na ktorym mozna rysowac", 2);
    }
    for (;;) {
        // After a resize, or continued after a stop (the screen taken
        // again), everything is drawn anew.
        if (rysuj_od_nowa()) {
            W.linie.clear();
        }
        if (!E.komunikat.empty() && std::chrono::steady_clock::now() >= E.komunikat_do) {
            E.komunikat.clear();  // the keys stand in its place again
        }
        zmierz_okno();
        idz_za_kursorem();
        narysuj();
        if (!czytaj_klawisze()) {
            std::exit(1);  // the terminal has gone
        }
    }
}
