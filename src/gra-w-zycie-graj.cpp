// gra-w-zycie-graj: the game of life in one command: draw, watch, change,
// watch again.
//
//   gra-w-zycie-graj [PLIK]
//   echo -1 | gra-w-zycie-graj -
//
// Without PLIK it opens gra-w-zycie-edytor on an empty board; Enter there
// starts the game, gra-w-zycie, and shows it through gra-w-zycie-wolno. With
// PLIK (a dialogue, as wzory/*.txt, or any pattern file that
// gra-w-zycie-wzor reads) the game starts from it at once; a file refused
// is said on the terminal, with status 1, before anything else is drawn.
//
// While the game is watched, e in the viewer opens the editor on the board
// shown; Enter there starts a new game from it, and so on. q in the viewer
// or in the editor ends it all, with status 0.
//
// The programs are looked for next to this one first, then on PATH. They
// meet only through their dialogue and their output, as in a pipe of the
// shell: the viewer hands back the board shown as a dialogue in a file of
// this program's own, and ends with status 3 to say so. The whole session
// is on the terminal's alternate screen, so that the shell's screen comes
// back as it was; see "The terminal".
//
// Standard library only, but for POSIX fork, exec and pipes, and on Windows
// CreateProcess. The reading of files, the refusals and the cleaning of
// what they print, the programs next to this one and the reader of the arguments
// are shared with the editor, the viewer and the converter, in pliki.h;
// the escapes that give the terminal's modes back, and the writer that
// never waits for a stopped output, with the viewer and the editor, in
// terminal.h, whose terminal this program never takes itself. This file
// holds the one command's own: its arguments and its processes.

#include <csignal>
#include <string>
#include <vector>

#include "klawisze.h"
#include "terminal.h"

#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#endif

constexpr char PROGRAM[] = "gra-w-zycie-graj";

// The viewer's status when e was pressed, and the board it showed is in the
// file that --edycja named.
constexpr int EDYCJA = 3;

// All of standard input, up to the bound.
Odczyt wczytaj_wejscie(std::string& tekst)
{
#ifdef _WIN32
    (void)_setmode(_fileno(stdin), _O_BINARY);
#endif
    return wczytaj(stdin, tekst);
}

// How a program ended: its exit status, or, for one ended by a signal, the
// signal as a negative number.
using Koniec = int;

#ifdef _WIN32

// === The programs (Windows) ================================================

std::string katalog;  // this program's folder, with its backslash

std::string program(const char* nazwa)
{
    const std::string obok = katalog + nazwa + ".exe";
    if (GetFileAttributesA(obok.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return obok;
    }
    char znaleziony[MAX_PATH];
    const DWORD n = SearchPathA(nullptr, nazwa, ".exe", sizeof znaleziony, znaleziony, nullptr);
    if (n == 0 || n >= sizeof znaleziony) {
        odmowa(PROGRAM, std::string("nie ma programu ") + nazwa + ", ani obok, ani na PATH", 1);
    }
    return znaleziony;
}

HANDLE uruchom(const std::vector<std::string>& slowa, HANDLE wejscie, HANDLE wyjscie)
{
    std::string linia;
    for (const std::string& s : slowa) {
        dopisz(linia, s);
    }
    std::vector<char> bufor(linia.begin(), linia.end());
    bufor.push_back('\0');
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = wejscie;
    start.hStdOutput = wyjscie;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION proces = {};
    if (CreateProcessA(slowa[0].c_str(), bufor.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &proces) == 0) {
        odmowa(PROGRAM, "nie da sie uruchomic " + slowa[0], 1);
    }
    CloseHandle(proces.hThread);
    return proces.hProcess;
}

Koniec czekaj(HANDLE proces)
{
    WaitForSingleObject(proces, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(proces, &status);
    CloseHandle(proces);
    return static_cast<int>(status);
}

// A pipe whose one end, `dla_dziecka` (0 the reading one), a child takes.
void rura(HANDLE& czyta, HANDLE& pisze, int dla_dziecka)
{
    SECURITY_ATTRIBUTES dziedziczy = {sizeof dziedziczy, nullptr, TRUE};
    if (CreatePipe(&czyta, &pisze, &dziedziczy, 0) == 0) {
        odmowa(PROGRAM, "nie da sie zrobic potoku", 1);
    }
    (void)SetHandleInformation(dla_dziecka == 0 ? pisze : czyta, HANDLE_FLAG_INHERIT, 0);
}

// Runs `slowa` with its standard output read into `wynik`.
Koniec z_wyjsciem(const std::vector<std::string>& slowa, std::string& wynik)
{
    HANDLE czyta = nullptr;
    HANDLE pisze = nullptr;
    rura(czyta, pisze, 1);
    const HANDLE proces = uruchom(slowa, GetStdHandle(STD_INPUT_HANDLE), pisze);
    CloseHandle(pisze);
    wynik = czytaj_wszystko(czyta);
    CloseHandle(czyta);
    return czekaj(proces);
}

// The editor and the viewer each draw on screen buffers of their own, which
// the console shows and puts away again; the console's own buffer keeps the
// shell's lines, so long as the viewer shows none of the game's dialogue
// there, and is shown again at the end.
const std::vector<std::string> opcje_ekranu;
const std::vector<std::string> opcje_widza = {"--bez-dialogu"};

void wez_ekran_sesji()
{
}

void oddaj_ekran_sesji()
{
    // Its own standard output, where it is the console's buffer, and no
    // program's still open one.
    DWORD tryb = 0;
    const HANDLE konsola = GetStdHandle(STD_OUTPUT_HANDLE);
    if (konsola != INVALID_HANDLE_VALUE && GetConsoleMode(konsola, &tryb) != 0) {
        (void)SetConsoleActiveScreenBuffer(konsola);
    }
}

// The game fed `dialog`, its boards through the viewer to the console.
Koniec ogladaj(const std::string& dialog, const std::string& plansza)
{
    HANDLE do_gry = nullptr;
    HANDLE gra_czyta = nullptr;
    HANDLE gra_pisze = nullptr;
    HANDLE widz_czyta = nullptr;
    rura(gra_czyta, do_gry, 0);
    rura(widz_czyta, gra_pisze, 0);
    (void)SetHandleInformation(gra_pisze, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    (void)SetHandleInformation(widz_czyta, HANDLE_FLAG_INHERIT, 0);
    const HANDLE proces_gry = uruchom({program("gra-w-zycie")}, gra_czyta, gra_pisze);
    CloseHandle(gra_czyta);
    CloseHandle(gra_pisze);
    (void)SetHandleInformation(widz_czyta, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    std::vector<std::string> slowa = {program("gra-w-zycie-wolno"), "--edycja", plansza};
    slowa.insert(slowa.end(), opcje_widza.begin(), opcje_widza.end());
    const HANDLE widz = uruchom(slowa, widz_czyta, GetStdHandle(STD_OUTPUT_HANDLE));
    CloseHandle(widz_czyta);
    DWORD zapisane = 0;
    (void)WriteFile(do_gry, dialog.data(), static_cast<DWORD>(dialog.size()), &zapisane, nullptr);
    CloseHandle(do_gry);
    const Koniec koniec = czekaj(widz);
    (void)TerminateProcess(proces_gry, 0);
    (void)czekaj(proces_gry);
    return koniec;
}

// Ctrl-C ends the programs it runs, which give the console back; this one
// waits for them and then ends too.
BOOL WINAPI na_ctrl_c(DWORD /*zdarzenie*/)
{
    return TRUE;
}

std::string plansza_plik;

void sprzataj()
{
    if (!plansza_plik.empty()) {
        (void)DeleteFileA(plansza_plik.c_str());
    }
}

std::string nowy_plik()
{
    char folder[MAX_PATH];
    char plik[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder || GetTempFileNameA(folder, "gwz", 0, plik) == 0) {
        odmowa(PROGRAM, "nie da sie zrobic pliku tymczasowego", 1);
    }
    return plik;
}

void przygotuj(const char* argv0)
{
    katalog = katalog_programu(argv0);
    (void)SetConsoleCtrlHandler(na_ctrl_c, TRUE);
}

// Ends it all, since program `kto` ended with status `koniec`: 0, 1 or 2
// as it did, and the status of a Ctrl-C as it is; any other, which no
// program here ends with of its own accord (a crash), with 1 and a line
// that says which program ended how. A status above `najwyzej` is such too.
[[noreturn]] void zakoncz(Koniec koniec, const char* kto, int najwyzej = 2)
{
    oddaj_ekran_sesji();
    const auto status = static_cast<DWORD>(koniec);
    if (status != STATUS_CONTROL_C_EXIT && (koniec < 0 || koniec > najwyzej)) {
        char szesnastkowo[16];
        (void)std::snprintf(szesnastkowo, sizeof szesnastkowo, "0x%lx", static_cast<unsigned long>(status));
        sprzataj();
        odmowa(PROGRAM, std::string(kto) + " zakonczyl sie ze stanem " + szesnastkowo, 1);
    }
    std::exit(koniec);
}

#else

// === The programs (POSIX) ==================================================

std::string katalog;  // this program's folder, with its slash

// Where program `nazwa` is: next to this one, or else its name, for execvp
// to look for on PATH.
std::string program(const char* nazwa)
{
    const std::string obok = katalog + nazwa;
    return !katalog.empty() && access(obok.c_str(), X_OK) == 0 ? obok : std::string(nazwa);
}

// The children now running, for the signals that end or stop this program
// to reach them too.
volatile pid_t dzieci[2] = {-1, -1};
volatile std::sig_atomic_t sygnal_konca = 0;

bool rozlaczony();

// The signals that end it all, held back while a program starts.
sigset_t konczace()
{
    sigset_t s;
    sigemptyset(&s);
    for (const int sygnal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        sigaddset(&s, sygnal);
    }
    return s;
}

// INT, QUIT, TERM and HUP: the end is asked for, and passed on to the
// programs running, with a continue after it, as the shell's kill sends
// one: a program stopped meanwhile (by the terminal, for taking it from
// the background) takes no signal until it is continued. Ctrl-C and
// Ctrl-\\ reach them from the terminal as well, and a second one changes
// nothing; SIGTERM and SIGHUP may come to this one alone. One that comes
// while none runs (after Enter in the editor, after e in the viewer) is
// seen before the next one starts.
void na_sygnal_konca(int sygnal)
{
    sygnal_konca = sygnal;
    for (const pid_t pid : {dzieci[0], dzieci[1]}) {
        if (pid > 0) {
            (void)kill(pid, sygnal);
            (void)kill(pid, SIGCONT);
        }
    }
}

// The fields of /proc/PID/stat that say where process `pid` stands.
struct Miejsce {
    char stan = 0;  // 'T' stopped
    pid_t rodzic = 0;
    pid_t grupa = 0;
    pid_t sesja = 0;
};

// File `plik` ("stat", "status") of process `pid` in /proc, read into
// `tekst` as far as it fits; its length, or 0 if it cannot be read. Safe in
// a signal handler: only open, read and close.
std::size_t czytaj_proc(pid_t pid, const char* plik, char* tekst, std::size_t miejsce)
{
    char nazwa[48] = "/proc/";
    std::size_t i = 6;
    char cyfry[16];
    std::size_t ile = 0;
    for (auto n = static_cast<unsigned long>(pid); ile == 0 || n > 0; n /= 10) {
        cyfry[ile++] = static_cast<char>('0' + n % 10);
    }
    while (ile > 0) {
        nazwa[i++] = cyfry[--ile];
    }
    nazwa[i++] = '/';
    for (; *plik != '\0' && i + 1 < sizeof nazwa; ++plik) {
        nazwa[i++] = *plik;
    }
    nazwa[i] = '\0';
    const int fd = open(nazwa, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    std::size_t dlugosc = 0;
    for (;;) {
        const ssize_t n = read(fd, tekst + dlugosc, miejsce - dlugosc);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        dlugosc += static_cast<std::size_t>(n);
    }
    (void)close(fd);
    return dlugosc;
}

// Where process `pid` stands; false if /proc cannot tell. Safe in a signal
// handler.
bool gdzie_stoi(pid_t pid, Miejsce& miejsce)
{
    char tekst[512];
    const std::size_t n = czytaj_proc(pid, "stat", tekst, sizeof tekst);
    if (n == 0) {
        return false;
    }
    // pid (name) state ppid pgrp session ...: the name may hold anything,
    // but ends at the last parenthesis.
    std::size_t at = n;
    while (at > 0 && tekst[at - 1] != ')') {
        --at;
    }
    long pola[3] = {};
    int pole = -2;  // the state, then the three numbers
    for (; at < n && pole < 3; ++at) {
        if (tekst[at] == ' ') {
            ++pole;
        } else if (pole == -1) {
            miejsce.stan = tekst[at];
        } else if (pole >= 0 && tekst[at] >= '0' && tekst[at] <= '9') {
            pola[pole] = pola[pole] * 10 + (tekst[at] - '0');
        }
    }
    miejsce.rodzic = static_cast<pid_t>(pola[0]);
    miejsce.grupa = static_cast<pid_t>(pola[1]);
    miejsce.sesja = static_cast<pid_t>(pola[2]);
    return pole == 3;
}

// Whether child `pid`, after a Ctrl-Z, has the screen as it was before it:
// it has ended, or stopped with no handler of terminal.h's in place, by the
// system's own stop (the viewer just started, before it has taken the
// terminal, or a program that never takes it). One that has taken the
// terminal leaves the alternate screen itself in its stop, and takes it
// again on the continue; the sign of it is its handler of the continue,
// set with the stop's and kept while it stops (the stop's own is the
// system's then): bit SIGCONT of SigCgt in /proc/PID/status. Where /proc
// cannot tell, it is taken as one that leaves the screen itself, as the
// editor and the viewer do. Safe in a signal handler.
bool bez_ekranu(pid_t pid)
{
    Miejsce miejsce;
    if (!gdzie_stoi(pid, miejsce)) {
        return false;
    }
    if (miejsce.stan == 'Z' || miejsce.stan == 'X') {
        return true;
    }
    char tekst[4096];
    const std::size_t n = czytaj_proc(pid, "status", tekst, sizeof tekst);
    constexpr char KLUCZ[] = "\nSigCgt:";
    constexpr std::size_t DLUGOSC = sizeof KLUCZ - 1;
    std::size_t at = 0;
    while (at + DLUGOSC <= n && std::memcmp(tekst + at, KLUCZ, DLUGOSC) != 0) {
        ++at;
    }
    if (miejsce.stan != 'T' || at + DLUGOSC > n) {
        return false;
    }
    // Sixteen hexadecimal digits, signal 1 the lowest bit.
    unsigned long long maska = 0;
    int cyfr = 0;
    for (at += DLUGOSC; at < n && tekst[at] != '\n'; ++at) {
        const char c = tekst[at];
        const int cyfra = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (cyfra >= 0) {
            maska = maska << 4U | static_cast<unsigned>(cyfra);
            ++cyfr;
        }
    }
    return cyfr > 0 && (maska >> (SIGCONT - 1) & 1U) == 0;
}

// The session's alternate screen, left for a stop where none of the
// programs has left it, and taken again on the continue; see "The
// terminal".
bool oddaj_ekran_na_stop();
void wez_ekran_po_stopie();

// Whether this program's process group is one that the system never stops
// for SIGTSTP (an orphaned one): none in it has a parent in the same
// session outside it, a shell that would continue it. So it is when this
// program leads its session (`xterm -e gra-w-zycie-graj`, a pseudo-terminal
// of a test), or was started by one that leads it; the group is followed
// up through the parents. Where that cannot be read, it is taken as a
// shell's job, which may stop.
bool bez_powloki()
{
    const pid_t ta_grupa = getpgrp();
    const pid_t ta_sesja = getsid(0);
    pid_t pid = getppid();
    for (int krok = 0; krok < 64 && pid > 0; ++krok) {
        Miejsce miejsce;
        if (!gdzie_stoi(pid, miejsce)) {
            return false;
        }
        if (miejsce.grupa != ta_grupa) {
            return miejsce.sesja != ta_sesja;
        }
        pid = miejsce.rodzic;
    }
    return pid <= 0;
}

// Ctrl-Z stops this program only once its children have stopped (or
// ended). The shell sees the stop of this one alone, its own child, and
// takes the terminal back at once; a child still giving the terminal back
// would then be stopped a first time by the terminal (SIGTTOU, a program in
// the background setting its modes), and, continued by fg, a second time
// by its own stop, for good.
//
// Every child is sent the stop, also when the terminal has sent it to all
// of them: one started after the terminal sent it (between this program's
// holding it back and the fork) never had it, and would be waited for for
// ever. One that had it takes the two as one stop: the editor and the
// viewer hold a second one back while they stop, and the continue throws
// away one that comes while a program is stopped. After a stop sent to
// this program alone, not by the terminal to all of them, the continue
// may come to it alone too (kill -CONT), and is passed on to those still
// stopped: after fg, which continues the whole job, a second continue
// would have them take the terminal and draw once more.
//
// The stop itself is SIGSTOP, with this handler left in place and Ctrl-Z
// held back in it: after fg the children may draw and take keys before
// this program has run again, and a Ctrl-Z that came then, while this
// program's own stop had SIGTSTP's action set back to the system's, stopped
// it at once, before its children had given the terminal back. Held back,
// it comes to this handler again once this one has returned.
// No stop if an end has been asked meanwhile, or the terminal has hung up
// (the shell gone, when nobody would continue it). A child that ended
// rather than stopped (Enter in the editor just then) holds the terminal
// no more, and this one stops as when none runs. None at all in a process
// group that the system never stops (see `bez_powloki`), where the
// children go on too.
void na_ctrl_z(int /*sygnal*/, siginfo_t* skad, void* /*kontekst*/)
{
    const int blad = errno;
    if (bez_powloki()) {
        errno = blad;
        return;
    }
    const bool z_terminala = skad != nullptr && skad->si_code == SI_KERNEL;
    const pid_t ktore[2] = {dzieci[0], dzieci[1]};
    for (const pid_t pid : ktore) {
        if (pid > 0) {
            (void)kill(pid, SIGTSTP);
        }
    }
    for (const pid_t pid : ktore) {
        siginfo_t stan = {};
        while (pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &stan, WSTOPPED | WEXITED | WNOWAIT) < 0 &&
               errno == EINTR) {
        }
    }
    // An end that comes between the look at it and the stop waits for the
    // continue.
    const sigset_t konce = konczace();
    sigset_t przed;
    (void)sigprocmask(SIG_BLOCK, &konce, &przed);
    sigset_t czekaja;
    bool koniec = sygnal_konca != 0 || rozlaczony();
    if (sigpending(&czekaja) == 0) {
        for (const int sygnal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
            koniec = koniec || sigismember(&czekaja, sygnal) == 1;
        }
    }
    // The shell's screen shown while it is stopped, by the programs that
    // have the terminal, or else by this one: when none of them has left
    // the alternate screen, it would stand under the shell's prompt. Taken
    // again in the same cases only, before the children go on, so that
    // none that takes it itself is given it twice.
    bool oddany = false;
    if (!koniec) {
        bool same = true;
        for (const pid_t pid : ktore) {
            same = same && (pid <= 0 || bez_ekranu(pid));
        }
        oddany = same && oddaj_ekran_na_stop();
        (void)raise(SIGSTOP);
    }
    // Continued.
    if (oddany) {
        wez_ekran_po_stopie();
    }
    (void)sigprocmask(SIG_SETMASK, &przed, nullptr);
    for (const pid_t pid : ktore) {
        Miejsce miejsce;
        if (pid > 0 && !z_terminala && (!gdzie_stoi(pid, miejsce) || miejsce.stan == 'T')) {
            (void)kill(pid, SIGCONT);
        }
    }
    errno = blad;
}

// How child `pid` ended. A child that ended as the terminal hung up (its
// window closed) saw only the end of its keys, and may have ended as on q;
// the hang-up is then the end asked for, as the SIGHUP that the shell would
// send, and may send later, asks for it.
Koniec czekaj(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return 1;
        }
    }
    if (sygnal_konca == 0 && rozlaczony()) {
        sygnal_konca = SIGHUP;
    }
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

[[noreturn]] void na_zadanie();

// Ends child `pid` with `sygnal`, and waits for it: continued too, as the
// shell's kill continues a stopped job, since a stopped program takes no
// signal but SIGKILL until it is continued.
Koniec zakoncz_dziecko(pid_t pid, int sygnal)
{
    (void)kill(pid, sygnal);
    (void)kill(pid, SIGCONT);
    return czekaj(pid);
}

[[noreturn]] void przerwij(const std::string& powod);

void rura(int (&konce)[2])
{
    if (pipe2(konce, O_CLOEXEC) != 0) {
        przerwij("nie da sie zrobic potoku");
    }
}

std::vector<char*> argv_z(const std::vector<std::string>& slowa)
{
    std::vector<char*> argv;
    argv.reserve(slowa.size() + 1);
    for (const std::string& s : slowa) {
        argv.push_back(const_cast<char*>(s.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Starts `slowa` with `wejscie` and `wyjscie` as its standard streams (-1
// for this program's own), and the signals as the shell would leave them.
// It is one of `dzieci`, `ktore`, from the start: a stop, or an end, held
// back until then; an end asked for before, while no program ran, ends it
// all instead. A program that cannot be started (none of that name next to this
// one or on PATH, say) ends it all, with a line that names it: the child
// tells why through a pipe that its exec closes.
pid_t uruchom(const std::vector<std::string>& slowa, int wejscie, int wyjscie, int ktore)
{
    const std::vector<char*> argv = argv_z(slowa);
    int wiesc[2];
    rura(wiesc);
    sigset_t wstrzymane = konczace();
    sigaddset(&wstrzymane, SIGTSTP);
    sigset_t bylo;
    (void)sigprocmask(SIG_BLOCK, &wstrzymane, &bylo);
    if (sygnal_konca != 0) {
        (void)sigprocmask(SIG_SETMASK, &bylo, nullptr);
        (void)close(wiesc[0]);
        (void)close(wiesc[1]);
        na_zadanie();
    }
    const pid_t pid = fork();
    if (pid < 0) {
        przerwij("nie da sie uruchomic " + bez_sterujacych(slowa[0]) + ": " + std::strerror(errno));
    }
    if (pid == 0) {
        for (const int sygnal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP}) {
            (void)std::signal(sygnal, SIG_DFL);
        }
        (void)sigprocmask(SIG_SETMASK, &bylo, nullptr);
        if (wejscie >= 0) {
            (void)dup2(wejscie, STDIN_FILENO);
        }
        // Every pipe's end is closed on exec, but the ones given here.
        if (wyjscie >= 0) {
            (void)dup2(wyjscie, STDOUT_FILENO);
        }
        (void)execvp(argv[0], argv.data());
        const int blad = errno;
        (void)!write(wiesc[1], &blad, sizeof blad);
        _exit(127);
    }
    dzieci[ktore] = pid;
    (void)sigprocmask(SIG_SETMASK, &bylo, nullptr);
    (void)close(wiesc[1]);
    int blad = 0;
    ssize_t n = 0;
    while ((n = read(wiesc[0], &blad, sizeof blad)) < 0 && errno == EINTR) {
    }
    (void)close(wiesc[0]);
    if (n == static_cast<ssize_t>(sizeof blad)) {
        (void)czekaj(pid);
        dzieci[ktore] = -1;
        const std::string nazwa = bez_sterujacych(slowa[0].substr(slowa[0].rfind('/') + 1));
        przerwij(blad == ENOENT ? "nie ma programu " + nazwa + " ani obok " + PROGRAM + ", ani na PATH"
                 : blad == EACCES ? "nie wolno uruchomic " + bez_sterujacych(slowa[0])
                                  : "nie da sie uruchomic " + bez_sterujacych(slowa[0]) + ": " + std::strerror(blad));
    }
    return pid;
}

Koniec z_wyjsciem(const std::vector<std::string>& slowa, std::string& wynik)
{
    int r[2];
    rura(r);
    const pid_t pid = uruchom(slowa, -1, r[1], 0);
    (void)close(r[1]);
    wynik = czytaj_wszystko(r[0]);
    (void)close(r[0]);
    const Koniec koniec = czekaj(pid);
    dzieci[0] = -1;
    return koniec;
}

[[noreturn]] void zakoncz(Koniec koniec, const char* kto, int najwyzej = 2);

// What the editor and the viewer are asked for once the session has the
// alternate screen; see "The terminal".
std::vector<std::string> opcje_ekranu;
std::vector<std::string> opcje_widza;

// The game fed `dialog`, its boards through the viewer to this terminal.
// The game ends once the viewer has: its writes to the pipe fail, or it is
// told to. A game that ended of itself (a crash, kill -9) left the viewer
// only the end of its stream, and ends it all, said as such.
Koniec ogladaj(const std::string& dialog, const std::string& plansza)
{
    int do_gry[2];
    int z_gry[2];
    rura(do_gry);
    rura(z_gry);
    const pid_t pid_gry = uruchom({program("gra-w-zycie")}, do_gry[0], z_gry[1], 0);
    std::vector<std::string> slowa = {program("gra-w-zycie-wolno"), "--edycja", plansza};
    slowa.insert(slowa.end(), opcje_widza.begin(), opcje_widza.end());
    const pid_t widz = uruchom(slowa, z_gry[0], -1, 1);
    (void)close(do_gry[0]);
    (void)close(z_gry[0]);
    (void)close(z_gry[1]);
    (void)pisz_wszystko(do_gry[1], dialog.data(), dialog.size());
    (void)close(do_gry[1]);
    const Koniec koniec = czekaj(widz);
    dzieci[1] = -1;
    const Koniec gra = zakoncz_dziecko(pid_gry, SIGTERM);
    dzieci[0] = -1;
    if (koniec == 0 && gra != -SIGTERM && gra != -SIGPIPE) {
        zakoncz(gra, "gra-w-zycie", -1);
    }
    return koniec;
}

std::string folder;  // of this program's own, for the board handed back
std::string plansza_plik;

void sprzataj()
{
    if (!plansza_plik.empty()) {
        (void)unlink(plansza_plik.c_str());
    }
    if (!folder.empty()) {
        (void)rmdir(folder.c_str());
    }
}

std::string nowy_plik()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string wzor = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gra-w-zycie-XXXXXX";
    std::vector<char> nazwa(wzor.begin(), wzor.end());
    nazwa.push_back('\0');
    if (mkdtemp(nazwa.data()) == nullptr) {
        przerwij("nie da sie zrobic folderu tymczasowego: " + dlaczego(errno, true));
    }
    folder = nazwa.data();
    return folder + "/plansza.txt";
}

// === The terminal (POSIX) ==================================================
//
// The whole session is on the terminal's alternate screen, as a full-screen
// program's is, so that the shell's screen and its scroll-back come back as
// they were at the end. The editor and the viewer are asked to draw on it
// (--drugi-ekran), to leave it only for a stop, when the shell's screen
// shows, and to leave it as it is at their end, so that nothing of the
// shell's shows between one and the next; the viewer shows none of the
// game's dialogue (--bez-dialogu), which nobody types here.
//
// The programs it runs take the terminal and give it back themselves; one
// that crashes, or is killed with -9, cannot, and leaves it raw, with mouse
// reports on and no cursor. So the settings found at the start are put
// back at the end, and those modes undone with the alternate screen.

int tty = -1;
termios tryb_terminala;  // as found
bool tryb_znany = false;
volatile std::sig_atomic_t ekran_sesji = 0;  // the alternate screen taken

// Only where the viewer draws on the same terminal, its standard output.
void wez_ekran_sesji()
{
    if (!tryb_znany || isatty(STDOUT_FILENO) == 0 || tcgetpgrp(tty) != getpgrp()) {
        return;
    }
    ekran_sesji = pisz_wszystko(tty, WEZ_DRUGI_EKRAN, sizeof WEZ_DRUGI_EKRAN - 1) ? 1 : 0;
    opcje_ekranu = {"--drugi-ekran"};
    opcje_widza = {"--drugi-ekran", "--bez-dialogu"};
}

void zapamietaj_terminal()
{
    tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    tryb_znany = tty >= 0 && tcgetattr(tty, &tryb_terminala) == 0;
}

// Gives the terminal back, with the modes undone if `tryby` says a program
// may have left them on: terminal.h's give-back of the whole screen, which
// holds every mode that the viewer and the editor take, after the end of a
// synchronized update and of colour. As they do, the settings first, and
// then the escapes, never waiting long: behind an output stopped with
// Ctrl-S, what cannot go out within half a second is given up on, so that
// a signal still ends it all. Only in the foreground: a program in the
// background that changed the terminal's settings would be stopped for it
// (SIGTTOU).
void oddaj_sesje(bool tryby)
{
    if (!tryb_znany || tcgetpgrp(tty) != getpgrp()) {
        return;
    }
    (void)tcsetattr(tty, TCSANOW, &tryb_terminala);
    if (tryby || ekran_sesji != 0) {
        const std::string oddaj = std::string(KLATKA_PO) + ZWYKLE + ODDAJ_EKRAN;
        pisz_bez_czekania(tty, oddaj.data(), oddaj.size());
    }
}

// Only in the foreground, where the alternate screen is the session's:
// from the background the shell has the terminal, and shows its own screen.
bool oddaj_ekran_na_stop()
{
    if (ekran_sesji == 0 || tcgetpgrp(tty) != getpgrp()) {
        return false;
    }
    pisz_bez_czekania(tty, ODDAJ_DRUGI_EKRAN, sizeof ODDAJ_DRUGI_EKRAN - 1);
    return true;
}

void wez_ekran_po_stopie()
{
    if (tcgetpgrp(tty) == getpgrp()) {
        pisz_bez_czekania(tty, WEZ_DRUGI_EKRAN, sizeof WEZ_DRUGI_EKRAN - 1);
    }
}

// Whether the terminal has hung up: its window closed, or its line gone.
bool rozlaczony()
{
    pollfd co = {tty, 0, 0};
    return tty >= 0 && poll(&co, 1, 0) > 0 && (co.revents & POLLHUP) != 0;
}

// Ctrl-C reaches every program of the terminal's: the ones this runs give
// the terminal back and end, and this one waits for them, then ends as
// they did. SIGTERM and SIGHUP, which may come to this one alone, are
// passed on to them; see `na_sygnal_konca`.
void przygotuj(const char* argv0)
{
    katalog = katalog_programu(argv0);
    zapamietaj_terminal();
    (void)std::signal(SIGPIPE, SIG_IGN);
    struct sigaction reakcja = {};
    reakcja.sa_handler = na_sygnal_konca;
    for (const int sygnal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        (void)sigaction(sygnal, &reakcja, nullptr);
    }
    struct sigaction stop = {};
    stop.sa_sigaction = na_ctrl_z;
    stop.sa_flags = SA_SIGINFO | SA_RESTART;
    (void)sigaction(SIGTSTP, &stop, nullptr);
}

// === How it ends (POSIX) ===================================================

// Ends it all, since program `kto` ended as `koniec` says: with status 0,
// 1 or 2 as it did; by a signal that ends all the terminal's programs
// (Ctrl-C, Ctrl-\\, SIGTERM, SIGHUP), by the same one, so that the shell
// sees it as such; and for any other status or signal, which no program
// here ends with of its own accord (a crash, kill -9), with 1 and a line
// that says which program ended how; a status above `najwyzej` is such
// too. The terminal is given back first, so that the line stays on the
// shell's screen.
[[noreturn]] void zakoncz(Koniec koniec, const char* kto, int najwyzej)
{
    const int sygnal = sygnal_konca != 0 ? static_cast<int>(sygnal_konca) : koniec < 0 ? -koniec : 0;
    const bool swoj = sygnal == SIGINT || sygnal == SIGQUIT || sygnal == SIGTERM || sygnal == SIGHUP;
    oddaj_sesje(koniec < 0 && !swoj);
    sprzataj();
    if (swoj) {
        (void)std::signal(sygnal, SIG_DFL);
        (void)std::raise(sygnal);
    }
    if (sygnal != 0) {
        // The signal's name, SIGSEGV say, rather than the system's words
        // for it, which are English.
        const char* nazwa = sigabbrev_np(sygnal);
        odmowa(PROGRAM,
               std::string(kto) + " zakonczyl sie sygnalem " + std::to_string(sygnal) +
                   (nazwa != nullptr ? std::string(" (SIG") + nazwa + ")" : std::string()),
               1);
    }
    if (koniec > najwyzej) {
        odmowa(PROGRAM, std::string(kto) + " zakonczyl sie ze stanem " + std::to_string(koniec), 1);
    }
    std::exit(koniec);
}

// An end asked for by a signal, or by the terminal's hang-up, seen between
// two programs: those still running have been sent it and are waited for,
// then this one ends by it too.
[[noreturn]] void na_zadanie()
{
    for (const int ktore : {0, 1}) {
        const pid_t pid = dzieci[ktore];
        if (pid > 0) {
            (void)zakoncz_dziecko(pid, sygnal_konca);
            dzieci[ktore] = -1;
        }
    }
    zakoncz(0, PROGRAM);
}

// Something of this program's own failed: the programs it runs are ended,
// and it ends with 1 and a line that says why.
[[noreturn]] void przerwij(const std::string& powod)
{
    for (const int ktore : {0, 1}) {
        const pid_t pid = dzieci[ktore];
        if (pid > 0) {
            (void)zakoncz_dziecko(pid, SIGTERM);
            dzieci[ktore] = -1;
        }
    }
    oddaj_sesje(false);
    sprzataj();
    odmowa(PROGRAM, powod, 1);
}

#endif

// === main ==================================================================

// --at, --rotate and --flip, for the converter.
Polozenie gdzie;

// The dialogue of `plik`: the file itself, if it is one and no option
// places it, or what the converter makes of it. A refusal ends it all here;
// the converter says its own in this program's name (--caller), the one
// the player started.
std::string dialog_z(const char* plik)
{
    std::string tekst;
    if (std::strcmp(plik, "-") == 0 && gdzie.slowa.empty()) {
        // Standard input, as `echo -1 | gra-w-zycie-graj -` gives it: a
        // dialogue only, since the converter could not read it again.
        const Odczyt odczyt = wczytaj_wejscie(tekst);
        if (odczyt == Odczyt::za_duzy) {
            odmowa(PROGRAM, std::string("standardowe wejscie: ") + ZA_DUZY_PLIK, 1);
        }
        if (odczyt != Odczyt::caly || !to_dialog(tekst)) {
            odmowa(PROGRAM, "standardowe wejscie: to nie dialog gry", 1);
        }
        return tekst;
    }
    // With an option, standard input is the converter's to read, in any
    // format.
    const std::string powod = std::strcmp(plik, "-") == 0 ? std::string() : wczytaj_plik(plik, tekst);
    if (!powod.empty()) {
        odmowa(PROGRAM, bez_sterujacych(plik) + ": " + powod, 1);
    }
    if (gdzie.slowa.empty() && to_dialog(tekst)) {
        return tekst;
    }
    std::vector<std::string> slowa = {program("gra-w-zycie-wzor"), "--caller", PROGRAM};
    slowa.insert(slowa.end(), gdzie.slowa.begin(), gdzie.slowa.end());
    slowa.insert(slowa.end(), {"--", plik});
    std::string dialog;
    const Koniec koniec = z_wyjsciem(slowa, dialog);
    if (koniec != 0) {
        zakoncz(koniec == 2 ? 1 : koniec, "gra-w-zycie-wzor");  // a refusal it has said
    }
    return dialog;
}

// The editor's command, on the board in `plik` if it is not empty.
std::vector<std::string> edytor(const std::string& plik)
{
    std::vector<std::string> slowa = {program("gra-w-zycie-edytor")};
    slowa.insert(slowa.end(), opcje_ekranu.begin(), opcje_ekranu.end());
    if (!plik.empty()) {
        slowa.insert(slowa.end(), {"--", plik});
    }
    return slowa;
}

// The usage text, with the keys of the editor and of the game from their
// tables.
std::string uzycie()
{
    return "Uzycie: gra-w-zycie-graj [--at KOLUMNA RZAD] [--rotate]... [--flip] [PLIK]\n"
           "       echo -1 | gra-w-zycie-graj -\n"
           "\n"
           "Gra w zycie w jednym poleceniu. Bez PLIKU otwiera edytor planszy\n"
           "(gra-w-zycie-edytor); Enter zaczyna gre, ktora pokazuje gra-w-zycie-wolno.\n"
           "Z PLIKIEM (dialog gry, jak wzory/*.txt, albo wzor RLE, .cells, .lif) gra\n"
           "zaczyna sie od razu. W czasie gry e otwiera edytor na pokazanej planszy,\n"
           "a Enter zaczyna od niej nowa gre; q konczy wszystko. PLIK - to dialog\n"
           "ze standardowego wejscia (z opcjami: wzor, jak go czyta gra-w-zycie-wzor).\n"
           "\n"
           "W edytorze:\n" +
           tekst_pomocy(klawisze_edytora::KLAWISZE_EDYTORA, klawisze_edytora::NAZWY_EDYTORA,
                        kazdy<klawisze_edytora::Czynnosc>) +
           "W czasie gry:\n" +
           tekst_pomocy(KLAWISZE_WIDZA, NAZWY_WIDZA, kazdy<Widz>) +
           "\n"
           "  --at KOLUMNA RZAD  lewy gorny rog wzoru z PLIKU w tej kolumnie (1-70) i\n"
           "                     rzedzie (1-20)\n"
           "  --rotate           obrot wzoru o cwierc w prawo (mozna kilka razy)\n"
           "  --flip             odbicie wzoru lewo-prawo\n"
           "                     (tak jak w gra-w-zycie-wzor, w podanej kolejnosci)\n"
           "  -h, --help         ten opis\n"
           "  --version          wersja\n";
}

int main(int argc, char** argv)
{
    const std::string tekst_uzycia = uzycie();
    const char* plik = najwyzej_jeden_plik(argc, argv, PROGRAM, tekst_uzycia.c_str(), opcje_polozenia(gdzie, PROGRAM));
    if (plik == nullptr && !gdzie.slowa.empty()) {
        zle_argumenty(PROGRAM, "--at, --rotate i --flip ustawiaja wzor z PLIKU: podaj go");
    }
    przygotuj(argc > 0 ? argv[0] : nullptr);
    std::string dialog;
    if (plik != nullptr) {
        dialog = dialog_z(plik);
    }
    wez_ekran_sesji();
    if (plik == nullptr) {
        const Koniec koniec = z_wyjsciem(edytor(""), dialog);
        if (koniec != 0) {
            zakoncz(koniec == 1 ? 0 : koniec, "gra-w-zycie-edytor");  // q in the editor ends it all
        }
    }
    plansza_plik = nowy_plik();
    (void)std::atexit(sprzataj);
    for (;;) {
        const Koniec widz = ogladaj(dialog, plansza_plik);
        if (widz != EDYCJA) {
            zakoncz(widz, "gra-w-zycie-wolno");
        }
        const Koniec koniec = z_wyjsciem(edytor(plansza_plik), dialog);
        if (koniec != 0) {
            zakoncz(koniec == 1 ? 0 : koniec, "gra-w-zycie-edytor");
        }
    }
}
