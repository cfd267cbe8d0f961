// terminal.h: the terminal of the programs around the game that take it,
// the viewer (gra-w-zycie-wolno) and the editor (gra-w-zycie-edytor): taking
// it with the modes each asks for, giving it back on every way out whatever
// arrives when, the signals that end, stop and continue a program or change
// its window, the wait for keys with those signals let in, writing to it,
// and colour. On Windows, the console's half of the same. What a program
// draws, and which keys it takes, stay in its own file.
//
// All its state is in one struct, `terminal`: a program reads and clears
// the flags that the handlers set, and changes the rest only through the
// functions here. It reads no program's globals: what a program wants
// written when the terminal is given back is handed to it.
// Files, messages and arguments are in pliki.h.
#pragma once

#include "pliki.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <poll.h>
#include <termios.h>
#endif

// === Colour ==================================================================

// Colour where the terminal has it and nobody asked for none: NO_COLOR set
// to anything, or TERM=dumb, says no.
inline bool kolor_wolno()
{
    const char* term = std::getenv("TERM");
    return std::getenv("NO_COLOR") == nullptr && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

// On a terminal, the live cells bold and green, the dead ones dim; the
// characters stay the game's digits.
constexpr char ZYWA[] = "\x1b[0;1;32m";
constexpr char MARTWA[] = "\x1b[0;2m";
constexpr char ZWYKLE[] = "\x1b[0m";

#ifdef _WIN32
// In a Windows console, the live cells bright green and the dead ones grey,
// on the background that the console's buffer has (`zwykle`, its
// attributes).
inline WORD barwa_konsoli(bool zywa, WORD zwykle)
{
    return static_cast<WORD>((zwykle & 0xf0) | (zywa ? FOREGROUND_GREEN | FOREGROUND_INTENSITY
                                                     : FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE));
}
#endif

// === Taking and giving back ==================================================
//
// A program takes the terminal for its keys: one at a time and no echo, and,
// if it asks, the whole screen (the alternate screen and the cursor hidden,
// or a screen buffer of its own in a Windows console) and mouse reports.
// Everything is given back on every way out: at exit, and in the handlers
// of the signals that end or stop the program (INT, TERM, HUP, QUIT, TSTP),
// which then take their own course. After a stop everything is taken again
// and the program draws anew.
//
// The give-back puts the settings back first and writes the escapes after,
// so that a terminal whose output is stopped (Ctrl-S) still gets its line
// mode and echo back; a write that cannot go out soon is given up on, rather
// than waited for. It ends a synchronized update that a frame left open
// when a signal cut it short. While it runs, no other of those signals can
// come between: a second Ctrl-C finds the settings put back, not half done.

// What a program asks for when it takes the terminal.
struct Prosba {
    bool caly_ekran = false;  // the alternate screen and the cursor hidden; Ctrl-V a key like any other
    bool mysz = false;        // mouse reports (with caly_ekran)
    bool bez_czekania = false;  // the keys read without ever waiting (the viewer, which reads them between boards)
    // The alternate screen, which the program that started this one has
    // taken already (gra-w-zycie-graj, for all of its session): it is not
    // taken at the start, nor given back at the end, but it is left for a
    // stop, so that the shell's screen shows meanwhile, and taken again on
    // the continue.
    bool drugi_ekran = false;
};

// Begin and end a synchronized update, which terminals that know it paint
// whole; the others ignore it.
constexpr char KLATKA_PRZED[] = "\x1b[?2026h";
constexpr char KLATKA_PO[] = "\x1b[?2026l";

// The whole screen, taken and given back; mouse reports, asked for.
constexpr char WEZ_EKRAN[] = "\x1b[?1049h\x1b[?25l";
constexpr char WEZ_MYSZ[] = "\x1b[?1002h\x1b[?1006h";
constexpr char ODDAJ_EKRAN[] = "\x1b[?1006l\x1b[?1002l\x1b[?25h\x1b[?1049l";
// On the caller's alternate screen (`drugi_ekran`): the cursor and the mouse
// alone, taken and given back, and the alternate screen itself only left
// for a stop and taken again after it.
constexpr char UKRYJ_KURSOR[] = "\x1b[?25l";
constexpr char ODDAJ_TRYBY[] = "\x1b[?1006l\x1b[?1002l\x1b[?25h";
constexpr char WEZ_DRUGI_EKRAN[] = "\x1b[?1049h";
constexpr char ODDAJ_DRUGI_EKRAN[] = "\x1b[?1049l";

#ifdef _WIN32

// One of the two halves is built, never both; cppcheck, reading every
// configuration at once, takes them for two definitions.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Terminal {
    HANDLE klawiatura = INVALID_HANDLE_VALUE;  // the console's input, for keys
    DWORD tryb_klawiatury = 0;                 // its mode as found
    HANDLE ekran = INVALID_HANDLE_VALUE;       // the screen buffer of the program's own, if it asked for one
    HANDLE ekran_konsoli = INVALID_HANDLE_VALUE;  // the console's buffer, shown again on giving back
    bool wziety = false;
    // Set when the window has changed: draw everything again.
    volatile std::sig_atomic_t narysuj_znowu = 0;
};
inline Terminal terminal;

inline void oddaj_terminal()
{
    if (!terminal.wziety) {
        return;
    }
    terminal.wziety = false;
    (void)SetConsoleMode(terminal.klawiatura, terminal.tryb_klawiatury);
    if (terminal.ekran_konsoli != INVALID_HANDLE_VALUE) {
        (void)SetConsoleActiveScreenBuffer(terminal.ekran_konsoli);
    }
}

// Ctrl-C, Ctrl-Break and the window's close end the program as they would
// anyway; the console is given back first.
inline BOOL WINAPI na_koniec_konsoli(DWORD /*zdarzenie*/)
{
    oddaj_terminal();
    return FALSE;
}

// Takes the console's input for keys, as `p` asks, and, for the whole
// screen, shows a screen buffer of the program's own; false if there is no
// console.
inline bool wez_terminal(const Prosba& p)
{
    terminal.klawiatura = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (terminal.klawiatura == INVALID_HANDLE_VALUE || GetConsoleMode(terminal.klawiatura, &terminal.tryb_klawiatury) == 0) {
        terminal.klawiatura = INVALID_HANDLE_VALUE;
        return false;
    }
    DWORD tryb = terminal.tryb_klawiatury & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    if (p.caly_ekran) {
        const HANDLE konsola = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD tryb_ekranu = 0;
        if (konsola == INVALID_HANDLE_VALUE || GetConsoleMode(konsola, &tryb_ekranu) == 0) {
            return false;
        }
        // A screen buffer of its own is the console's alternate screen.
        terminal.ekran = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (terminal.ekran == INVALID_HANDLE_VALUE) {
            return false;
        }
        terminal.ekran_konsoli = konsola;
        CONSOLE_CURSOR_INFO kursor = {1, FALSE};
        (void)SetConsoleCursorInfo(terminal.ekran, &kursor);
        // Keys one at a time, Ctrl-C as ever, and the mouse for the program
        // rather than the console's own selection (QuickEdit).
        tryb = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
        tryb |= p.mysz ? ENABLE_MOUSE_INPUT : terminal.tryb_klawiatury & ENABLE_QUICK_EDIT_MODE;
    }
    (void)SetConsoleCtrlHandler(na_koniec_konsoli, TRUE);
    (void)std::atexit(oddaj_terminal);
    terminal.wziety = true;
    (void)SetConsoleMode(terminal.klawiatura, tryb);
    if (p.caly_ekran) {
        (void)SetConsoleActiveScreenBuffer(terminal.ekran);
    }
    if (p.bez_czekania) {
        (void)FlushConsoleInputBuffer(terminal.klawiatura);  // what was typed ahead
    }
    return true;
}

#else

// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Terminal {
    int tty = -1;    // the controlling terminal: the keys, the settings, the window's size
    int ekran = -1;  // where the program draws: the terminal, or standard output
    int bez_czekania = -1;  // the same terminal once more, whose writes never wait, for the give-back
    termios tryb = {};      // the settings as found
    termios surowy = {};    // as taken
    bool caly_ekran = false;
    bool mysz = false;
    bool drugi_ekran = false;  // the caller's, left only for a stop
    // Whether the settings are taken now.
    volatile std::sig_atomic_t wziety = 0;
    // A frame has begun a synchronized update and not yet ended it.
    volatile std::sig_atomic_t w_klatce = 0;
    // Set by the handlers, read by the program: draw everything again (the
    // window has changed, or the program has continued after a stop), and
    // write what the whole screen asks for again (after a stop, the shell
    // has had the terminal).
    volatile std::sig_atomic_t narysuj_znowu = 0;
    volatile std::sig_atomic_t wez_znowu = 0;
    // What the give-back writes, after the settings: the program's own,
    // changed as it draws (set with `na_wyjscie`).
    char oddaj[64] = "";
    volatile std::sig_atomic_t dlugosc_oddaj = 0;
    // The signals whose handlers only ask the program for something; they
    // are held back but for the wait, so that none comes between the
    // program's look at what they asked and the wait, which would then not
    // see it.
    sigset_t w_czekaniu = {};  // the mask while waiting
    bool z_maska = false;      // they are held back
};
inline Terminal terminal;

// Every signal that has a handler here, held back while one of them runs
// and while the terminal is given back.
inline sigset_t wszystkie_sygnaly()
{
    sigset_t s;
    sigemptyset(&s);
    for (const int sygnal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) {
        sigaddset(&s, sygnal);
    }
    return s;
}

// The same for the handler of Ctrl-Z, but for the continue, which comes
// while it waits stopped and is handled there and then, before it takes
// the terminal again; held back, it would come after, and ask for the
// screen a second time.
inline sigset_t sygnaly_w_stopie()
{
    sigset_t s = wszystkie_sygnaly();
    sigdelset(&s, SIGCONT);
    return s;
}

// Writes all of `tekst` to the terminal, `fd`, and marks a synchronized
// update that it begins as open until one that it ends has gone out
// whole; false once it cannot write (the terminal has gone).
inline bool pisz_na_terminal(int fd, const char* tekst, std::size_t dlugosc)
{
    constexpr std::size_t znaki = sizeof KLATKA_PRZED - 1;
    if (dlugosc >= znaki && std::memcmp(tekst, KLATKA_PRZED, znaki) == 0) {
        terminal.w_klatce = 1;
    }
    const bool konczy = dlugosc >= znaki && std::memcmp(tekst + dlugosc - znaki, KLATKA_PO, znaki) == 0;
    if (!pisz_wszystko(fd, tekst, dlugosc)) {
        return false;
    }
    if (konczy) {
        terminal.w_klatce = 0;
    }
    return true;
}

// What the give-back writes, after the settings, from now on. Safe while a
// signal may come: the length is set only once the text is whole.
inline void na_wyjscie(const char* tekst, std::size_t dlugosc)
{
    terminal.dlugosc_oddaj = 0;
    dlugosc = std::min(dlugosc, sizeof terminal.oddaj);
    std::memcpy(terminal.oddaj, tekst, dlugosc);
    terminal.dlugosc_oddaj = static_cast<std::sig_atomic_t>(dlugosc);
}

// Writes `tekst` for the give-back, never waiting long: whatever cannot go
// out within half a second (the output stopped with Ctrl-S, or gone)
// is given up on. Safe in a signal handler: only poll and write.
inline void pisz_bez_czekania(const char* tekst, std::size_t dlugosc)
{
    const int fd = terminal.bez_czekania >= 0 ? terminal.bez_czekania : terminal.ekran;
    while (dlugosc > 0) {
        pollfd co = {fd, POLLOUT, 0};
        const int gotowe = poll(&co, 1, 500);
        if (gotowe < 0 && errno == EINTR) {
            continue;
        }
        if (gotowe <= 0 || (co.revents & POLLOUT) == 0) {
            return;
        }
        const ssize_t n = write(fd, tekst, dlugosc);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        tekst += n;
        dlugosc -= static_cast<std::size_t>(n);
    }
}

// Gives everything back: the settings first, then an open synchronized
// update ended, then the program's escapes. Safe in a signal handler, and
// called with the handlers' signals held back, so that none of them can
// find it half done.
inline void oddaj_teraz()
{
    if (terminal.wziety == 0) {
        return;
    }
    // At once: waiting for the output to drain would hang here behind a
    // terminal stopped with Ctrl-S.
    (void)tcsetattr(terminal.tty, TCSANOW, &terminal.tryb);
    terminal.wziety = 0;
    const auto dlugosc = static_cast<std::size_t>(terminal.dlugosc_oddaj);
    constexpr std::size_t znaki = sizeof KLATKA_PO - 1;
    if (terminal.w_klatce != 0 && !(dlugosc >= znaki && std::memcmp(terminal.oddaj, KLATKA_PO, znaki) == 0)) {
        pisz_bez_czekania(KLATKA_PO, znaki);
    }
    terminal.w_klatce = 0;
    pisz_bez_czekania(terminal.oddaj, dlugosc);
}

// The give-back at exit, or wherever a program gives the terminal back
// itself.
inline void oddaj_terminal()
{
    const sigset_t wszystkie = wszystkie_sygnaly();
    sigset_t przed;
    (void)sigprocmask(SIG_BLOCK, &wszystkie, &przed);
    oddaj_teraz();
    (void)sigprocmask(SIG_SETMASK, &przed, nullptr);
}

// The settings as taken: keys one at a time and no echo, and, for the
// whole screen, Ctrl-V taken for a key like any other; Ctrl-C and Ctrl-Z
// still stop the program, as the terminal makes them.
inline void wez_tryb()
{
    if (tcsetattr(terminal.tty, TCSANOW, &terminal.surowy) == 0) {
        terminal.wziety = 1;
    }
}

// What the whole screen and the mouse ask of the terminal, written again
// after a stop, when the program sees `terminal.wez_znowu`.
inline void wez_ekran()
{
    terminal.wez_znowu = 0;
    if (terminal.caly_ekran) {
        (void)pisz_na_terminal(terminal.ekran, WEZ_EKRAN, sizeof WEZ_EKRAN - 1);
    } else if (terminal.drugi_ekran) {
        (void)pisz_na_terminal(terminal.ekran, WEZ_DRUGI_EKRAN, sizeof WEZ_DRUGI_EKRAN - 1);
    }
    if (terminal.caly_ekran && terminal.mysz) {
        (void)pisz_na_terminal(terminal.ekran, WEZ_MYSZ, sizeof WEZ_MYSZ - 1);
    }
}

// INT, TERM, HUP, QUIT: the terminal back, then the signal's own end, so
// that the shell sees how the program ended.
inline void na_koniec(int sygnal)
{
    oddaj_teraz();
    (void)std::signal(sygnal, SIG_DFL);
    sigset_t ten;
    sigemptyset(&ten);
    sigaddset(&ten, sygnal);
    (void)sigprocmask(SIG_UNBLOCK, &ten, nullptr);
    (void)std::raise(sygnal);
}

// Ctrl-Z: the terminal back and stop; on the continue, the settings taken
// again, and the program asked to write its screen and draw anew.
inline void na_stop(int /*sygnal*/)
{
    const int blad = errno;
    const bool wziety = terminal.wziety != 0;
    oddaj_teraz();
    if (wziety && terminal.drugi_ekran) {
        pisz_bez_czekania(ODDAJ_DRUGI_EKRAN, sizeof ODDAJ_DRUGI_EKRAN - 1);
    }
    (void)std::signal(SIGTSTP, SIG_DFL);
    // Raised while the handler holds it back, and so taken once with any
    // other that comes meanwhile (from the parent, say): one stop, never a
    // second after the continue.
    (void)std::raise(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    (void)sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // Continued.
    struct sigaction znowu = {};
    znowu.sa_handler = na_stop;
    znowu.sa_mask = sygnaly_w_stopie();
    (void)sigaction(SIGTSTP, &znowu, nullptr);
    // A signal that ends the program, sent while it was stopped, comes in
    // as this handler returns, and the terminal is left as the shell has
    // it. So the shell's `kill %1`, SIGTERM and then SIGCONT to a stopped
    // job, ends the program: taking the terminal from the background first
    // would stop it once more (SIGTTOU), until an fg.
    sigset_t czekaja;
    if (sigpending(&czekaja) == 0) {
        for (const int sygnal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            if (sigismember(&czekaja, sygnal) == 1) {
                errno = blad;
                return;
            }
        }
    }
    wez_tryb();
    terminal.wez_znowu = 1;
    terminal.narysuj_znowu = 1;
    errno = blad;
}

// A continue, also after a stop sent from elsewhere, with no Ctrl-Z before
// it: the shell may have put its own settings on the terminal meanwhile, so
// they are taken again, and the screen drawn once more.
inline void na_dalej(int /*sygnal*/)
{
    const int blad = errno;
    if (terminal.wziety != 0) {
        wez_tryb();
    }
    terminal.wez_znowu = 1;
    terminal.narysuj_znowu = 1;
    errno = blad;
}

inline void na_zmiane(int /*sygnal*/)
{
    terminal.narysuj_znowu = 1;
}

// Takes the controlling terminal as `p` asks, drawing on `ekran` (the
// terminal itself, if -1); false, with nothing changed, if there is none.
// The handlers have no SA_RESTART, so that a wait they cut short lets the
// program draw.
inline bool wez_terminal(const Prosba& p, int ekran = -1)
{
    terminal.tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | (p.bez_czekania ? O_NONBLOCK : 0));
    if (terminal.tty < 0 || tcgetattr(terminal.tty, &terminal.tryb) != 0) {
        terminal.tty = -1;
        return false;
    }
    terminal.ekran = ekran >= 0 ? ekran : terminal.tty;
    terminal.caly_ekran = p.caly_ekran;
    terminal.mysz = p.mysz;
    terminal.drugi_ekran = p.drugi_ekran;
    // The same terminal opened once more, for writes that never wait; the
    // flag is the open file's own, so the one that the program shares with
    // the shell stays as it is.
    const char* nazwa = ttyname(terminal.ekran);
    terminal.bez_czekania = nazwa != nullptr ? open(nazwa, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1;
    terminal.surowy = terminal.tryb;
    terminal.surowy.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | (p.caly_ekran ? IEXTEN : 0));
    terminal.surowy.c_cc[VMIN] = 1;
    terminal.surowy.c_cc[VTIME] = 0;

    sigset_t tylko_w_czekaniu;
    sigemptyset(&tylko_w_czekaniu);
    for (const int sygnal : {SIGTSTP, SIGCONT, SIGWINCH}) {
        sigaddset(&tylko_w_czekaniu, sygnal);
    }
    (void)sigprocmask(SIG_BLOCK, &tylko_w_czekaniu, &terminal.w_czekaniu);
    for (const int sygnal : {SIGTSTP, SIGCONT, SIGWINCH}) {
        sigdelset(&terminal.w_czekaniu, sygnal);
    }
    terminal.z_maska = true;
    struct sigaction reakcja = {};
    reakcja.sa_mask = wszystkie_sygnaly();
    reakcja.sa_handler = na_koniec;
    for (const int sygnal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        (void)sigaction(sygnal, &reakcja, nullptr);
    }
    reakcja.sa_handler = na_stop;
    reakcja.sa_mask = sygnaly_w_stopie();
    (void)sigaction(SIGTSTP, &reakcja, nullptr);
    reakcja.sa_mask = wszystkie_sygnaly();
    reakcja.sa_handler = na_dalej;
    (void)sigaction(SIGCONT, &reakcja, nullptr);
    reakcja.sa_handler = na_zmiane;
    (void)sigaction(SIGWINCH, &reakcja, nullptr);
    (void)std::atexit(oddaj_terminal);
    wez_tryb();
    if (p.bez_czekania) {
        (void)tcflush(terminal.tty, TCIFLUSH);  // what was typed ahead
    }
    if (p.caly_ekran && p.drugi_ekran) {
        na_wyjscie(ODDAJ_TRYBY, sizeof ODDAJ_TRYBY - 1);
        (void)pisz_na_terminal(terminal.ekran, UKRYJ_KURSOR, sizeof UKRYJ_KURSOR - 1);
        if (p.mysz) {
            (void)pisz_na_terminal(terminal.ekran, WEZ_MYSZ, sizeof WEZ_MYSZ - 1);
        }
    } else if (p.caly_ekran) {
        na_wyjscie(ODDAJ_EKRAN, sizeof ODDAJ_EKRAN - 1);
        wez_ekran();
    }
    return true;
}

// Waits as ppoll does, on `co` until `czas` (for ever if null), with the
// handlers' signals let in for the wait alone once the terminal is taken.
inline int czekaj_z_maska(pollfd* co, nfds_t ile, const timespec* czas)
{
    return ppoll(co, ile, czas, terminal.z_maska ? &terminal.w_czekaniu : nullptr);
}

#endif
