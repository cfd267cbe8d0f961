// terminal.h: the terminal of the programs around the game that take it,
// the viewer (gra-w-zycie-wolno) and the editor (gra-w-zycie-edytor): taking
// it with the modes each asks for, giving it back on every way out whatever
// arrives when, the signals that end, stop and continue a program or change
// its window, the wait for keys with those signals let in, reading the keys,
// writing to it, its window's size, and colour. What a program draws, and
// what its keys do, stay in its own file.
//
// Its interface comes first, the same on POSIX and in a Windows console,
// with the same arguments; its insides come after it, one half for each,
// which no program needs to read. All its state is in one struct, `terminal`,
// which a program never touches: it changes the terminal only through the
// functions of the interface. It reads no program's globals: what a program
// wants written when the terminal is given back is handed to it.
//
// The escapes that take the screen and give it back, and the writer that
// never waits, are usable without taking the terminal (gra-w-zycie-graj's
// safety net writes them).
// Files, messages and arguments are in pliki.h.
#pragma once

#include "pliki.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

// === The interface ===========================================================

// What a program asks for when it takes the terminal.
struct Prosba {
    bool caly_ekran = false;  // the alternate screen and the cursor hidden; Ctrl-V a key like any other
    bool mysz = false;        // mouse reports (with caly_ekran)
    // The keys read between other work (the viewer reads them between
    // boards): what was typed before the terminal was taken is dropped.
    bool bez_czekania = false;
    // The alternate screen, which the program that started this one has
    // taken already (gra-w-zycie-graj, for all of its session): it is not
    // taken at the start, nor given back at the end, but it is left for a
    // stop, so that the shell's screen shows meanwhile, and taken again on
    // the continue.
    bool drugi_ekran = false;
    // The program draws on its standard output, not on the terminal whose
    // keys it reads (the viewer, whose standard output is the terminal).
    bool na_wyjsciu = false;
};

// Takes the terminal as `p` asks: its keys one at a time and no echo, and
// the rest that `p` names. Everything is given back on every way out: at
// exit, and in the handlers of the signals that end or stop the program.
// False, with nothing changed, if there is no terminal.
inline bool wez_terminal(const Prosba& p);

// Gives everything back that wez_terminal took, as it was found; called
// again, or without a terminal taken, it does nothing.
inline void oddaj_terminal();

// Writes all of `tekst` where the program draws: its screen if it took
// one, or else standard output. False once it cannot (the terminal or the
// reader of the pipe has gone).
inline bool pisz_na_terminal(const char* tekst, std::size_t dlugosc);

// What the give-back writes, after the settings, from now on: the
// program's own (where the cursor goes for the shell's prompt, say). A
// Windows console takes no escapes, and has no use for it.
inline void na_wyjscie(const char* tekst, std::size_t dlugosc);

using Chwila = std::chrono::steady_clock::time_point;

// What ended a wait.
struct Czekanie {
    bool klawisze = false;     // keys have come: czytaj_klawisze takes them
    bool wejscie = false;      // standard input has something, or has ended
    bool bez_wyjscia = false;  // standard output has gone: its reader, or its terminal
};

// Waits for keys or a signal, until `do_kiedy` if it is given, and, as
// asked, for standard input (`wejscie`) and for standard output going away
// (`wyjscie`). A signal ends the wait with nothing come, so that the program
// looks at what it asked (rysuj_od_nowa). A Windows pipe cannot be waited on
// with the console's input: input asked for ends the wait at once, and the
// read that follows waits for it.
inline Czekanie czekaj_na_klawisz(const Chwila* do_kiedy, bool wejscie = false, bool wyjscie = false);

// The bytes that the keys (and the mouse, if asked for) have sent since the
// last wait, up to `miejsce`, never waiting: how many, 0 if none, and -1 once
// the terminal has gone. They are the terminal's: keys, escape sequences
// for the arrows and others, and SGR mouse reports; a Windows console's
// events come as the same bytes.
inline int czytaj_klawisze(char* dokad, std::size_t miejsce);

// Whether everything must be drawn anew: the window has changed, or the
// program has continued after a stop (and then its screen has been taken
// again already). Asked once, it says so once.
inline bool rysuj_od_nowa();

// The window's size. One that cannot tell, or says 0 x 0 as some consoles
// do, is taken for 24 x 80.
struct Okno {
    int rzedy = 24;
    int kolumny = 80;
};
inline Okno rozmiar_okna();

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

// The screen buffer of the program's own, which it took with the whole
// screen, for the console's calls that draw cells.
inline HANDLE bufor_ekranu();
#endif

// === The escapes =============================================================
//
// Begin and end a synchronized update, which terminals that know it paint
// whole; the others ignore it.
constexpr char KLATKA_PRZED[] = "\x1b[?2026h";
constexpr char KLATKA_PO[] = "\x1b[?2026l";

// The whole screen, taken and given back; mouse reports, asked for. What
// was drawn is cleared before the alternate screen is left: a terminal that
// has none (GNU screen's `altscreen off`, tmux's `alternate-screen off`)
// draws on the shell's screen, where nothing of it must stay; one that has
// it shows the shell's screen as it was, the clear being the alternate
// screen's. The cursor is shown once the alternate screen is left: a
// terminal that keeps the cursor's look with its place, as libvterm does,
// brings back as it leaves it the cursor as it was when the screen was
// taken, hidden if it was taken again while shown (after a continue).
constexpr char WEZ_EKRAN[] = "\x1b[?1049h\x1b[?25l";
constexpr char WEZ_MYSZ[] = "\x1b[?1002h\x1b[?1006h";
constexpr char ODDAJ_EKRAN[] = "\x1b[?1006l\x1b[?1002l\x1b[H\x1b[2J\x1b[?1049l\x1b[?25h";
// On the caller's alternate screen (`drugi_ekran`): the cursor and the mouse
// alone, taken and given back, and the alternate screen itself only left
// for a stop and taken again after it.
constexpr char UKRYJ_KURSOR[] = "\x1b[?25l";
constexpr char ODDAJ_TRYBY[] = "\x1b[?1006l\x1b[?1002l\x1b[?25h";
constexpr char WEZ_DRUGI_EKRAN[] = "\x1b[?1049h";
constexpr char ODDAJ_DRUGI_EKRAN[] = "\x1b[H\x1b[2J\x1b[?1049l\x1b[?25h";

// Writes `tekst` to `fd`, never waiting long: whatever cannot go out within
// half a second (the output stopped with Ctrl-S, or gone) is given up on.
// Safe in a signal handler, and without the terminal taken: only poll and
// write. On Windows it is pisz_wszystko.
inline void pisz_bez_czekania(int fd, const char* tekst, std::size_t dlugosc);

#ifndef _WIN32

// === Inside, on POSIX ========================================================
//
// The give-back puts the settings back first and writes the escapes after,
// so that a terminal whose output is stopped (Ctrl-S) still gets its line
// mode and echo back; a write that cannot go out soon is given up on, rather
// than waited for. It ends a synchronized update that a frame left open
// when a signal cut it short. While it runs, no other of those signals can
// come between: a second Ctrl-C finds the settings put back, not half done.
// The handlers of the signals that end or stop the program (INT, TERM, HUP,
// QUIT, TSTP) give everything back, then take their own course; after a
// stop everything is taken again and the program draws anew.

// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Terminal {
    int tty = -1;    // the controlling terminal: the keys, the settings, the window's size
    int ekran = -1;  // where the program draws: the terminal, or standard output
    int bez_czekania = -1;  // the same terminal once more, whose writes never wait, for the give-back
    bool klawisze_bez_czekania = false;  // the terminal opened for reads that never wait
    termios tryb = {};      // the settings as found
    termios surowy = {};    // as taken
    bool caly_ekran = false;
    bool mysz = false;
    bool drugi_ekran = false;  // the caller's, left only for a stop
    bool czekaja = false;      // the last wait ended on keys typed
    bool zniknal = false;      // the terminal has gone, and its keys with it
    // Whether the settings are taken now.
    volatile std::sig_atomic_t wziety = 0;
    // A frame has begun a synchronized update and not yet ended it.
    volatile std::sig_atomic_t w_klatce = 0;
    // Set by the handlers, read by rysuj_od_nowa: draw everything again
    // (the window has changed, or the program has continued after a stop),
    // and write what the whole screen asks for again (after a stop, the
    // shell has had the terminal).
    volatile std::sig_atomic_t narysuj_znowu = 0;
    volatile std::sig_atomic_t wez_znowu = 0;
    // And, with it, the settings to take again: they were taken when the
    // program stopped, or the shell may have put its own on meanwhile.
    volatile std::sig_atomic_t tryb_znowu = 0;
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

inline void pisz_bez_czekania(int fd, const char* tekst, std::size_t dlugosc)
{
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

// For the give-back: to the terminal opened for writes that never wait.
inline void oddaj_bez_czekania(const char* tekst, std::size_t dlugosc)
{
    pisz_bez_czekania(terminal.bez_czekania >= 0 ? terminal.bez_czekania : terminal.ekran, tekst, dlugosc);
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
        oddaj_bez_czekania(KLATKA_PO, znaki);
    }
    terminal.w_klatce = 0;
    oddaj_bez_czekania(terminal.oddaj, dlugosc);
}

// Writes all of `tekst` to `fd`, and marks a synchronized update that it
// begins as open until one that it ends has gone out whole.
inline bool pisz_do(int fd, const char* tekst, std::size_t dlugosc)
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

// Puts `tryb` on the terminal once the program is in the foreground. From
// the background (continued by bg, or by a kill -CONT while the shell has
// the terminal, or before the shell has taken the terminal back from the
// stop) the terminal stops it for that (SIGTTOU) until fg, after which the
// call is made again if a handler cut it short: never taken for a refusal.
// A signal that ends the program, come meanwhile (the shell's `kill %1`
// sends SIGTERM and SIGCONT), ends it then, the settings as the shell has
// them.
inline bool w_pierwszym_planie(const termios& tryb)
{
    for (;;) {
        if (tcsetattr(terminal.tty, TCSANOW, &tryb) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

// The settings as taken: keys one at a time and no echo, and, for the
// whole screen, Ctrl-V taken for a key like any other; Ctrl-C and Ctrl-Z
// still stop the program, as the terminal makes them.
inline void wez_tryb()
{
    if (w_pierwszym_planie(terminal.surowy)) {
        terminal.wziety = 1;
    }
}

// What the whole screen and the mouse ask of the terminal, written again
// after a stop.
inline void wez_ekran()
{
    terminal.wez_znowu = 0;
    if (terminal.caly_ekran) {
        (void)pisz_do(terminal.ekran, WEZ_EKRAN, sizeof WEZ_EKRAN - 1);
    } else if (terminal.drugi_ekran) {
        (void)pisz_do(terminal.ekran, WEZ_DRUGI_EKRAN, sizeof WEZ_DRUGI_EKRAN - 1);
    }
    if (terminal.caly_ekran && terminal.mysz) {
        (void)pisz_do(terminal.ekran, WEZ_MYSZ, sizeof WEZ_MYSZ - 1);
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

// Ctrl-Z: the terminal back and stop; on the continue, the program asked
// to take the settings again, write its screen and draw anew, which it
// does from its loop, in the foreground. (Outside the wait the stop is
// held back: one that comes after the give-back at the end is never
// taken.)
inline void na_stop(int /*sygnal*/)
{
    const int blad = errno;
    const bool wziety = terminal.wziety != 0;
    oddaj_teraz();
    if (wziety && terminal.drugi_ekran) {
        oddaj_bez_czekania(ODDAJ_DRUGI_EKRAN, sizeof ODDAJ_DRUGI_EKRAN - 1);
    }
    if (wziety) {
        terminal.tryb_znowu = 1;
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
    terminal.wez_znowu = 1;
    terminal.narysuj_znowu = 1;
    errno = blad;
}

// A continue, also after a stop sent from elsewhere, with no Ctrl-Z before
// it: the shell may have put its own settings on the terminal meanwhile, so
// they are taken again, and the screen drawn once more.
inline void na_dalej(int /*sygnal*/)
{
    if (terminal.wziety != 0) {
        terminal.tryb_znowu = 1;
    }
    terminal.wez_znowu = 1;
    terminal.narysuj_znowu = 1;
}

inline void na_zmiane(int /*sygnal*/)
{
    terminal.narysuj_znowu = 1;
}

// The handlers have no SA_RESTART, so that a wait they cut short lets the
// program draw.
inline bool wez_terminal(const Prosba& p)
{
    terminal.klawisze_bez_czekania = p.bez_czekania;
    terminal.tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | (p.bez_czekania ? O_NONBLOCK : 0));
    if (terminal.tty < 0 || tcgetattr(terminal.tty, &terminal.tryb) != 0) {
        terminal.tty = -1;
        return false;
    }
    terminal.ekran = p.na_wyjsciu ? STDOUT_FILENO : terminal.tty;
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
        (void)pisz_do(terminal.ekran, UKRYJ_KURSOR, sizeof UKRYJ_KURSOR - 1);
        if (p.mysz) {
            (void)pisz_do(terminal.ekran, WEZ_MYSZ, sizeof WEZ_MYSZ - 1);
        }
    } else if (p.caly_ekran) {
        na_wyjscie(ODDAJ_EKRAN, sizeof ODDAJ_EKRAN - 1);
        wez_ekran();
    }
    return true;
}

// The give-back at exit, or wherever a program gives the terminal back
// itself.
inline void oddaj_terminal()
{
    const sigset_t wszystkie = wszystkie_sygnaly();
    sigset_t przed;
    (void)sigprocmask(SIG_BLOCK, &wszystkie, &przed);
    terminal.tryb_znowu = 0;
    oddaj_teraz();
    (void)sigprocmask(SIG_SETMASK, &przed, nullptr);
}

inline bool pisz_na_terminal(const char* tekst, std::size_t dlugosc)
{
    return pisz_do(terminal.ekran >= 0 ? terminal.ekran : STDOUT_FILENO, tekst, dlugosc);
}

// Safe while a signal may come: the length is set only once the text is
// whole.
inline void na_wyjscie(const char* tekst, std::size_t dlugosc)
{
    terminal.dlugosc_oddaj = 0;
    dlugosc = std::min(dlugosc, sizeof terminal.oddaj);
    std::memcpy(terminal.oddaj, tekst, dlugosc);
    terminal.dlugosc_oddaj = static_cast<std::sig_atomic_t>(dlugosc);
}

// One ppoll, with the handlers' signals let in for the wait alone once the
// terminal is taken, and the time to the nanosecond, so that the wait ends
// when it is due and not a moment before.
inline Czekanie czekaj_na_klawisz(const Chwila* do_kiedy, bool wejscie, bool wyjscie)
{
    const int klawiatura = terminal.zniknal ? -1 : terminal.tty;
    pollfd co[3] = {{wyjscie ? STDOUT_FILENO : -1, 0, 0}, {wejscie ? STDIN_FILENO : -1, POLLIN, 0},
                    {klawiatura, POLLIN, 0}};
    timespec ile{};
    if (do_kiedy != nullptr) {
        const auto zostalo = std::max(Chwila::duration::zero(), *do_kiedy - std::chrono::steady_clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(zostalo).count();
        ile.tv_sec = static_cast<time_t>(ns / 1000000000);
        ile.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    Czekanie wynik;
    terminal.czekaja = false;
    if (ppoll(co, 3, do_kiedy != nullptr ? &ile : nullptr, terminal.z_maska ? &terminal.w_czekaniu : nullptr) <= 0) {
        return wynik;
    }
    wynik.bez_wyjscia = co[0].revents != 0;
    wynik.wejscie = co[1].revents != 0;
    terminal.czekaja = (co[2].revents & POLLIN) != 0;
    if ((co[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        terminal.zniknal = true;
    }
    wynik.klawisze = terminal.czekaja || terminal.zniknal;
    return wynik;
}

// Read without waiting, and only once a wait has seen keys: a Ctrl-Z typed
// between the wait and here throws away what was typed before it (the
// terminal flushes its input), and a read that waited would wait with the
// stop held back, never taking it, and gra-w-zycie-graj would wait for this
// program's stop for ever.
inline int czytaj_klawisze(char* dokad, std::size_t miejsce)
{
    if (terminal.zniknal) {
        return -1;
    }
    if (!terminal.czekaja || terminal.tty < 0) {
        return 0;
    }
    const int flagi = terminal.klawisze_bez_czekania ? -1 : fcntl(terminal.tty, F_GETFL);
    const bool na_chwile = flagi >= 0 && fcntl(terminal.tty, F_SETFL, flagi | O_NONBLOCK) == 0;
    const ssize_t n = read(terminal.tty, dokad, miejsce);
    const int blad = errno;
    if (na_chwile) {
        (void)fcntl(terminal.tty, F_SETFL, flagi);
    }
    if (n > 0) {
        return static_cast<int>(n);
    }
    terminal.czekaja = false;
    if (n < 0 && (blad == EINTR || blad == EAGAIN)) {
        return 0;
    }
    terminal.zniknal = true;
    return -1;
}

// Continued after a stop, the settings are taken again, and then the
// screen; the signals that would stop or continue the program are held
// back meanwhile, but for the wait.
inline bool rysuj_od_nowa()
{
    if (terminal.wez_znowu != 0) {
        if (terminal.tryb_znowu != 0) {
            terminal.tryb_znowu = 0;
            wez_tryb();
        }
        wez_ekran();
    }
    if (terminal.narysuj_znowu == 0) {
        return false;
    }
    terminal.narysuj_znowu = 0;
    return true;
}

inline Okno rozmiar_okna()
{
    Okno okno;
    winsize rozmiar{};
    if (ioctl(terminal.ekran >= 0 ? terminal.ekran : STDOUT_FILENO, TIOCGWINSZ, &rozmiar) == 0 && rozmiar.ws_row > 0 &&
        rozmiar.ws_col > 0) {
        okno.rzedy = rozmiar.ws_row;
        okno.kolumny = rozmiar.ws_col;
    }
    return okno;
}

#else

// === Inside, in a Windows console ============================================
//
// The keys are the console's input events, taken one at a time with no
// echo; the whole screen is a screen buffer of the program's own, the
// console's alternate screen, with its cursor hidden. Ctrl-C, Ctrl-Break
// and the window's close give the console back before they end the program.

// One of the two halves is built, never both; cppcheck, reading every
// configuration at once, takes them for two definitions.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Terminal {
    HANDLE klawiatura = INVALID_HANDLE_VALUE;  // the console's input, for keys
    DWORD tryb_klawiatury = 0;                 // its mode as found
    HANDLE ekran = INVALID_HANDLE_VALUE;       // the screen buffer of the program's own, if it asked for one
    HANDLE ekran_konsoli = INVALID_HANDLE_VALUE;  // the console's buffer, shown again on giving back
    HANDLE wyjscie = INVALID_HANDLE_VALUE;     // standard output, if it is a console
    bool wyjscie_znane = false;                // whether that has been looked at
    bool mysz = false;
    bool wziety = false;
    // Set when the window has changed: draw everything again.
    bool narysuj_znowu = false;
    // The bytes of an event that czytaj_klawisze had no room for yet.
    char zalegle[64] = {};
    std::size_t ile_zalegle = 0;
};
inline Terminal terminal;

inline void pisz_bez_czekania(int fd, const char* tekst, std::size_t dlugosc)
{
    (void)pisz_wszystko(fd, tekst, dlugosc);
}

// Ctrl-C, Ctrl-Break and the window's close end the program as they would
// anyway; the console is given back first.
inline BOOL WINAPI na_koniec_konsoli(DWORD /*zdarzenie*/)
{
    oddaj_terminal();
    return FALSE;
}

inline bool wez_terminal(const Prosba& p)
{
    terminal.klawiatura = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (terminal.klawiatura == INVALID_HANDLE_VALUE ||
        GetConsoleMode(terminal.klawiatura, &terminal.tryb_klawiatury) == 0) {
        terminal.klawiatura = INVALID_HANDLE_VALUE;
        return false;
    }
    terminal.mysz = p.caly_ekran && p.mysz;
    DWORD tryb = terminal.tryb_klawiatury & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    if (p.caly_ekran) {
        const HANDLE konsola = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD tryb_ekranu = 0;
        if (konsola == INVALID_HANDLE_VALUE || GetConsoleMode(konsola, &tryb_ekranu) == 0) {
            return false;
        }
        // A screen buffer of its own is the console's alternate screen.
        terminal.ekran = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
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

// Standard output, if it is a console; looked at once.
inline HANDLE konsola_wyjscia()
{
    if (!terminal.wyjscie_znane) {
        terminal.wyjscie_znane = true;
        const HANDLE wyjscie = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD tryb = 0;
        if (wyjscie != INVALID_HANDLE_VALUE && GetConsoleMode(wyjscie, &tryb) != 0) {
            terminal.wyjscie = wyjscie;
        }
    }
    return terminal.wyjscie;
}

// To a console with WriteConsoleA, which may take less than it is given; one
// that takes nothing has gone.
inline bool pisz_na_terminal(const char* tekst, std::size_t dlugosc)
{
    const HANDLE dokad = terminal.ekran != INVALID_HANDLE_VALUE ? terminal.ekran : konsola_wyjscia();
    if (dokad == INVALID_HANDLE_VALUE) {
        return pisz_wszystko(1, tekst, dlugosc);
    }
    while (dlugosc > 0) {
        DWORD teraz = 0;
        if (WriteConsoleA(dokad, tekst, static_cast<DWORD>(dlugosc), &teraz, nullptr) == 0 || teraz == 0) {
            return false;
        }
        tekst += teraz;
        dlugosc -= teraz;
    }
    return true;
}

inline void na_wyjscie(const char* /*tekst*/, std::size_t /*dlugosc*/) {}

inline HANDLE bufor_ekranu()
{
    return terminal.ekran;
}

inline Czekanie czekaj_na_klawisz(const Chwila* do_kiedy, bool wejscie, bool /*wyjscie*/)
{
    Czekanie wynik;
    if (wejscie) {
        wynik.wejscie = true;
        return wynik;
    }
    if (terminal.ile_zalegle > 0) {
        wynik.klawisze = true;
        return wynik;
    }
    DWORD ms = INFINITE;
    if (do_kiedy != nullptr) {
        const auto teraz = std::chrono::steady_clock::now();
        ms = *do_kiedy > teraz
                 ? static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(*do_kiedy - teraz).count())
                 : 0;
    }
    if (terminal.klawiatura != INVALID_HANDLE_VALUE) {
        wynik.klawisze = WaitForSingleObject(terminal.klawiatura, ms) != WAIT_TIMEOUT;
    } else if (ms != INFINITE) {
        Sleep(ms);
    }
    return wynik;
}

// An input event as the bytes that a terminal sends for it, into `dokad`
// (room for 64); how many. A key that repeats comes as many times as it
// has room for.
inline std::size_t jako_bajty(const INPUT_RECORD& z, char* dokad)
{
    std::size_t n = 0;
    if (z.EventType == KEY_EVENT && z.Event.KeyEvent.bKeyDown) {
        const WORD vk = z.Event.KeyEvent.wVirtualKeyCode;
        const char c = z.Event.KeyEvent.uChar.AsciiChar;
        const char* tekst = vk == VK_UP ? "\x1b[A" : vk == VK_DOWN ? "\x1b[B" : vk == VK_RIGHT ? "\x1b[C"
                          : vk == VK_LEFT ? "\x1b[D" : vk == VK_ESCAPE ? "\x1b" : nullptr;
        const char jeden[2] = {c, '\0'};
        if (tekst == nullptr && c != 0) {
            tekst = jeden;
        }
        const std::size_t dlugosc = tekst != nullptr ? std::strlen(tekst) : 0;
        for (WORD i = 0; dlugosc > 0 && i < std::max<WORD>(1, z.Event.KeyEvent.wRepeatCount) && n + dlugosc <= 64;
             ++i) {
            std::memcpy(dokad + n, tekst, dlugosc);
            n += dlugosc;
        }
    } else if (z.EventType == MOUSE_EVENT && terminal.mysz) {
        // As an SGR report: the left button 0, the right 2, 32 more while
        // it moves, M for held and m for none; the wheel and a double click
        // are none of the program's.
        const MOUSE_EVENT_RECORD& m = z.Event.MouseEvent;
        CONSOLE_SCREEN_BUFFER_INFO stan;
        if ((m.dwEventFlags != 0 && m.dwEventFlags != MOUSE_MOVED) ||
            GetConsoleScreenBufferInfo(terminal.ekran, &stan) == 0) {
            return 0;
        }
        const bool lewy = (m.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
        const bool prawy = (m.dwButtonState & RIGHTMOST_BUTTON_PRESSED) != 0;
        const int przycisk = !lewy && !prawy ? 0 : (lewy ? 0 : 2) | (m.dwEventFlags == MOUSE_MOVED ? 32 : 0);
        const int zapisane = std::snprintf(dokad, 64, "\x1b[<%d;%d;%d%c", przycisk,
                                           m.dwMousePosition.X - stan.srWindow.Left + 1,
                                           m.dwMousePosition.Y - stan.srWindow.Top + 1, lewy || prawy ? 'M' : 'm');
        n = zapisane > 0 ? static_cast<std::size_t>(std::min(zapisane, 63)) : 0;
    } else if (z.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        terminal.narysuj_znowu = true;
    }
    return n;
}

inline int czytaj_klawisze(char* dokad, std::size_t miejsce)
{
    if (terminal.klawiatura == INVALID_HANDLE_VALUE) {
        return 0;
    }
    std::size_t n = 0;
    for (;;) {
        const std::size_t teraz = std::min(terminal.ile_zalegle, miejsce - n);
        std::memcpy(dokad + n, terminal.zalegle, teraz);
        std::memmove(terminal.zalegle, terminal.zalegle + teraz, terminal.ile_zalegle - teraz);
        terminal.ile_zalegle -= teraz;
        n += teraz;
        DWORD ile = 0;
        if (n == miejsce || terminal.ile_zalegle > 0) {
            break;
        }
        INPUT_RECORD zdarzenie;
        DWORD przeczytane = 0;
        if (GetNumberOfConsoleInputEvents(terminal.klawiatura, &ile) == 0 ||
            (ile > 0 && (ReadConsoleInputA(terminal.klawiatura, &zdarzenie, 1, &przeczytane) == 0 || przeczytane == 0))) {
            return n > 0 ? static_cast<int>(n) : -1;
        }
        if (ile == 0) {
            break;
        }
        terminal.ile_zalegle = jako_bajty(zdarzenie, terminal.zalegle);
    }
    return static_cast<int>(n);
}

inline bool rysuj_od_nowa()
{
    const bool znowu = terminal.narysuj_znowu;
    terminal.narysuj_znowu = false;
    return znowu;
}

inline Okno rozmiar_okna()
{
    Okno okno;
    CONSOLE_SCREEN_BUFFER_INFO stan;
    const HANDLE dokad = terminal.ekran != INVALID_HANDLE_VALUE ? terminal.ekran : konsola_wyjscia();
    if (GetConsoleScreenBufferInfo(dokad, &stan) != 0) {
        const int rzedy = stan.srWindow.Bottom - stan.srWindow.Top + 1;
        const int kolumny = stan.srWindow.Right - stan.srWindow.Left + 1;
        if (rzedy > 0 && kolumny > 0) {
            okno.rzedy = rzedy;
            okno.kolumny = kolumny;
        }
    }
    return okno;
}

#endif
