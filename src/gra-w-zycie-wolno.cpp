// gra-w-zycie-wolno: the game of life in slow motion.
//
//   gra-w-zycie | gra-w-zycie-wolno [N]
//
// A filter for the game's output through a pipe. The game shows thousands
// of generations a second; this shows N a second (10 unless told), so that
// a person can watch them. Everything up to the first full clear (the
// greeting and the prompts) passes on as it arrives, so the dialogue is
// typed through it as without it. From there on each board is held until
// its time and then written together with the clear before it, in one
// write.
//
// It holds at most the board that is due and the one arriving. While it
// waits it reads nothing, so the game waits on the full pipe, and both
// sleep. It changes no terminal setting and needs no signal handler: Ctrl-C
// stops both programs, and when its own output goes away it ends, and the
// game with it.
//
// Standard library only, but for POSIX read, write and poll, and on Windows
// the console API.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

// === The stream ============================================================

// What the game writes after its dialogue and after every board, on a pipe:
// cursor home, erase the screen, erase the scroll-back.
constexpr char CZYSC[] = "\x1b[H\x1b[2J\x1b[3J";
constexpr std::size_t DLUGOSC_CZYSC = sizeof CZYSC - 1;

// Room for the board that is due and the one arriving. A board of the game
// is 1,431 bytes (1,451 with the CR LF line ends of its Windows build); text
// that grows past this without a clear is no board, and passes on as it
// comes.
constexpr std::size_t POJEMNOSC = 1 << 16;
constexpr std::size_t PORCJA = 1 << 12;  // read at most this much at a time

char bufor[POJEMNOSC];
std::size_t zajete = 0;  // bytes held at the start of `bufor`

// Where `CZYSC` first stands in `bufor` from `od` on, or `zajete`.
std::size_t znajdz_czysc(std::size_t od)
{
    for (std::size_t i = od; i + DLUGOSC_CZYSC <= zajete; ++i) {
        if (std::memcmp(bufor + i, CZYSC, DLUGOSC_CZYSC) == 0) {
            return i;
        }
    }
    return zajete;
}

// How many of the last bytes held could begin a clear still arriving.
std::size_t poczatek_czysc()
{
    for (std::size_t n = DLUGOSC_CZYSC - 1; n > 0; --n) {
        if (n <= zajete && std::memcmp(bufor + zajete - n, CZYSC, n) == 0) {
            return n;
        }
    }
    return 0;
}

// Drops the first `n` bytes held.
void odrzuc(std::size_t n)
{
    std::memmove(bufor, bufor + n, zajete - n);
    zajete -= n;
}

// === Input, output and the clock ===========================================

using Zegar = std::chrono::steady_clock;

#ifdef _WIN32

// A Windows console takes no escapes, or shows them as text if it is old.
// There each board is drawn on one of two screen buffers of this program's
// own while the other is shown, and then shown in one go; the clear is the
// blanking of the hidden buffer. When the program ends, its buffers go with
// it, and the console shows its own buffer again.
HANDLE konsola = INVALID_HANDLE_VALUE;  // standard output, if it is a console
HANDLE bufory[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
int ukryty = 0;

void przygotuj()
{
    // The bytes pass on as they are: no CR LF added, none taken away, and
    // no Ctrl-Z taken for the end of the input.
    (void)_setmode(_fileno(stdin), _O_BINARY);
    (void)_setmode(_fileno(stdout), _O_BINARY);
    DWORD tryb = 0;
    const HANDLE wyjscie = GetStdHandle(STD_OUTPUT_HANDLE);
    if (wyjscie != INVALID_HANDLE_VALUE && GetConsoleMode(wyjscie, &tryb) != 0) {
        konsola = wyjscie;
    }
}

// Reads what has come, up to `PORCJA` bytes, after the bytes held; returns
// how much, 0 at the end of the input.
std::size_t czytaj()
{
    const int n = _read(0, bufor + zajete, static_cast<unsigned>(std::min(PORCJA, POJEMNOSC - zajete)));
    const std::size_t przeczytane = n > 0 ? static_cast<std::size_t>(n) : 0;
    zajete += przeczytane;
    return przeczytane;
}

// Writes all of `tekst` to the console buffer `dokad`; a console that takes
// nothing has gone.
void do_konsoli(HANDLE dokad, const char* tekst, std::size_t dlugosc)
{
    while (dlugosc > 0) {
        DWORD teraz = 0;
        if (WriteConsoleA(dokad, tekst, static_cast<DWORD>(dlugosc), &teraz, nullptr) == 0 || teraz == 0) {
            std::exit(EXIT_FAILURE);
        }
        tekst += teraz;
        dlugosc -= teraz;
    }
}

// Blanks a whole screen buffer and puts its cursor top left.
void wyczysc_bufor(HANDLE dokad)
{
    CONSOLE_SCREEN_BUFFER_INFO stan;
    if (GetConsoleScreenBufferInfo(dokad, &stan) == 0) {
        std::exit(EXIT_FAILURE);
    }
    const DWORD komorki = static_cast<DWORD>(stan.dwSize.X) * static_cast<DWORD>(stan.dwSize.Y);
    const COORD poczatek = {0, 0};
    DWORD zapisane = 0;
    if (FillConsoleOutputCharacterA(dokad, ' ', komorki, poczatek, &zapisane) == 0 ||
        FillConsoleOutputAttribute(dokad, stan.wAttributes, komorki, poczatek, &zapisane) == 0 ||
        SetConsoleCursorPosition(dokad, poczatek) == 0) {
        std::exit(EXIT_FAILURE);
    }
}

void wypisz(const char* tekst, std::size_t dlugosc)
{
    if (konsola != INVALID_HANDLE_VALUE) {
        do_konsoli(konsola, tekst, dlugosc);
        return;
    }
    while (dlugosc > 0) {
        const int n = _write(1, tekst, static_cast<unsigned>(dlugosc));
        if (n <= 0) {
            std::exit(EXIT_FAILURE);
        }
        tekst += n;
        dlugosc -= static_cast<std::size_t>(n);
    }
}

// Shows a clear and the board after it, `dlugosc` bytes in all.
void pokaz(const char* klatka, std::size_t dlugosc)
{
    if (konsola == INVALID_HANDLE_VALUE) {
        wypisz(klatka, dlugosc);
        return;
    }
    if (bufory[0] == INVALID_HANDLE_VALUE) {
        // The dialogue goes from the console's own buffer, so that it is
        // blank when the program has ended.
        wyczysc_bufor(konsola);
        for (HANDLE& nowy : bufory) {
            nowy = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
            if (nowy == INVALID_HANDLE_VALUE) {
                std::exit(EXIT_FAILURE);
            }
        }
    }
    const HANDLE dokad = bufory[ukryty];
    wyczysc_bufor(dokad);
    do_konsoli(dokad, klatka + DLUGOSC_CZYSC, dlugosc - DLUGOSC_CZYSC);
    if (SetConsoleActiveScreenBuffer(dokad) == 0) {
        std::exit(EXIT_FAILURE);
    }
    ukryty = 1 - ukryty;
}

void czekaj_do(Zegar::time_point kiedy)
{
    const auto teraz = Zegar::now();
    if (kiedy > teraz) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(kiedy - teraz).count();
        Sleep(static_cast<DWORD>(ms));
    }
}

#else

bool terminal = false;  // standard output is a terminal

void przygotuj()
{
    terminal = isatty(STDOUT_FILENO) != 0;
}

std::size_t czytaj()
{
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, bufor + zajete, std::min(PORCJA, POJEMNOSC - zajete));
        if (n >= 0 || errno != EINTR) {
            const std::size_t przeczytane = n > 0 ? static_cast<std::size_t>(n) : 0;
            zajete += przeczytane;
            return przeczytane;
        }
    }
}

// Writes all of the pieces, in one call unless the system takes less. Once
// the output cannot be written, there is nobody left to show boards to.
void wypisz_kawalki(iovec* kawalki, int ile)
{
    while (ile > 0) {
        ssize_t n = writev(STDOUT_FILENO, kawalki, ile);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            std::exit(EXIT_FAILURE);
        }
        for (; ile > 0 && static_cast<std::size_t>(n) >= kawalki->iov_len; --ile, ++kawalki) {
            n -= static_cast<ssize_t>(kawalki->iov_len);
        }
        if (ile > 0) {
            kawalki->iov_base = static_cast<char*>(kawalki->iov_base) + n;
            kawalki->iov_len -= static_cast<std::size_t>(n);
        }
    }
}

void wypisz(const char* tekst, std::size_t dlugosc)
{
    iovec kawalek = {const_cast<char*>(tekst), dlugosc};
    wypisz_kawalki(&kawalek, 1);
}

// Shows a clear and the board after it. On a terminal the write is one
// synchronized update (mode 2026): terminals that know it paint the board
// whole and never the blank screen between; the others ignore it.
void pokaz(const char* klatka, std::size_t dlugosc)
{
    static char przed[] = "\x1b[?2026h";
    static char po[] = "\x1b[?2026l";
    if (!terminal) {
        wypisz(klatka, dlugosc);
        return;
    }
    iovec kawalki[3] = {{przed, sizeof przed - 1}, {const_cast<char*>(klatka), dlugosc}, {po, sizeof po - 1}};
    wypisz_kawalki(kawalki, 3);
}

// Sleeps until `kiedy`, but ends the program at once if its output goes
// away meanwhile (the reader of its pipe, or its terminal): the game, held
// on its pipe, ends with it.
void czekaj_do(Zegar::time_point kiedy)
{
    for (auto teraz = Zegar::now(); teraz < kiedy; teraz = Zegar::now()) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(kiedy - teraz).count();
        pollfd wyjscie = {STDOUT_FILENO, 0, 0};
        if (poll(&wyjscie, 1, static_cast<int>(ms)) > 0) {
            std::exit(EXIT_FAILURE);
        }
    }
}

#endif

// === The pace ==============================================================

// The number of generations a second: a plain decimal number from 0.1 to
// 1000, with a point or a comma. Returns 0 for anything else.
double tempo(const char* tekst)
{
    double liczba = 0;
    double skala = 1;
    bool cyfry = false;
    bool ulamek = false;
    for (const char* c = tekst; *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (ulamek) {
                skala /= 10;
                liczba += skala * (*c - '0');
            } else {
                liczba = liczba * 10 + (*c - '0');
            }
            cyfry = true;
        } else if ((*c == '.' || *c == ',') && !ulamek && cyfry) {
            ulamek = true;
        } else {
            return 0;
        }
        if (liczba > 1000) {
            return 0;
        }
    }
    if (!cyfry || tekst[std::strlen(tekst) - 1] == '.' || tekst[std::strlen(tekst) - 1] == ',' || liczba < 0.1) {
        return 0;
    }
    return liczba;
}

// The arguments are one number at most. Anything else is told in one line,
// which does not repeat the argument: it may hold anything, a line break or
// an escape among them.
[[noreturn]] void zle_argumenty()
{
    (void)std::fputs("gra-w-zycie-wolno: zla liczba pokolen na sekunde; podaj jedna liczbe od 0.1 do 1000, "
                     "na przyklad: gra-w-zycie | gra-w-zycie-wolno 5\n",
                     stderr);
    std::exit(2);
}

// === main ==================================================================

int main(int argc, char** argv)
{
    const double na_sekunde = argc == 1 ? 10 : argc == 2 ? tempo(argv[1]) : 0;
    if (na_sekunde == 0) {
        zle_argumenty();
    }
    przygotuj();
    const auto odstep = std::chrono::duration_cast<Zegar::duration>(std::chrono::duration<double>(1 / na_sekunde));

    // Passing on, as the dialogue does; or pacing, once a clear is held at
    // the start of `bufor`.
    bool tempo_gry = false;
    bool pierwsza = true;
    Zegar::time_point termin;
    for (;;) {
        const std::size_t przeczytane = czytaj();

        for (;;) {
            if (!tempo_gry) {
                const std::size_t czysc = znajdz_czysc(0);
                const std::size_t gotowe = czysc < zajete ? czysc : zajete - (przeczytane > 0 ? poczatek_czysc() : 0);
                if (gotowe > 0) {
                    wypisz(bufor, gotowe);
                    odrzuc(gotowe);
                }
                tempo_gry = czysc < zajete;
                if (!tempo_gry) {
                    break;
                }
            }
            // A board is whole once the next clear has begun; at the end of
            // the input, whatever follows the last clear is the last board.
            const std::size_t koniec = znajdz_czysc(DLUGOSC_CZYSC);
            if (koniec == zajete && przeczytane > 0) {
                if (zajete == POJEMNOSC) {
                    // No board is this long: pass it on, and what follows
                    // up to the next clear.
                    const std::size_t gotowe = zajete - poczatek_czysc();
                    wypisz(bufor, gotowe);
                    odrzuc(gotowe);
                    tempo_gry = false;
                }
                break;
            }
            // Pace from a deadline, so that the boards keep time over
            // minutes; after a stall (a slow game, a stopped one), start
            // afresh rather than show the boards missed in a burst.
            const auto teraz = Zegar::now();
            if (pierwsza || termin + odstep < teraz) {
                termin = teraz;
            }
            pierwsza = false;
            czekaj_do(termin);
            pokaz(bufor, koniec);
            odrzuc(koniec);
            termin += odstep;
            if (zajete == 0) {
                break;
            }
        }
        if (przeczytane == 0) {
            return EXIT_SUCCESS;
        }
    }
}
