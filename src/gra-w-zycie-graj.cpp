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
// this program's own, and ends with status 3 to say so.
//
// Standard library only, but for POSIX fork, exec and pipes, and on Windows
// CreateProcess.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifndef GRA_W_ZYCIE_WERSJA
#define GRA_W_ZYCIE_WERSJA "?"
#endif

// The viewer's status when e was pressed, and the board it showed is in the
// file that --edycja named.
constexpr int EDYCJA = 3;

// A dialogue is read up to this much; no dialogue of the board's cells
// comes near it.
constexpr std::size_t NAJWIEKSZY_PLIK = 16 << 20;

[[noreturn]] void odmowa(const std::string& powod, int status)
{
    (void)std::fputs(("gra-w-zycie-graj: " + powod + "\n").c_str(), stderr);
    std::exit(status);
}

std::string bez_sterujacych(std::string tekst)
{
    for (char& c : tekst) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f) {
            c = '?';
        }
    }
    return tekst;
}

// Whether `tekst` is a dialogue: its first word is a number, as the game
// reads it. No pattern format begins so.
bool to_dialog(const std::string& tekst)
{
    const std::size_t i = tekst.find_first_not_of(" \t\r\n\v\f");
    if (i == std::string::npos) {
        return false;
    }
    const std::size_t cyfra = (tekst[i] == '-' || tekst[i] == '+') ? i + 1 : i;
    return cyfra < tekst.size() && tekst[cyfra] >= '0' && tekst[cyfra] <= '9';
}

// The whole of file `plik`, or false.
bool wczytaj(const std::string& plik, std::string& tekst)
{
    std::FILE* f = std::fopen(plik.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    char porcja[4096];
    std::size_t n = 0;
    while (tekst.size() <= NAJWIEKSZY_PLIK && (n = std::fread(porcja, 1, sizeof porcja, f)) > 0) {
        tekst.append(porcja, n);
    }
    const bool dobrze = std::ferror(f) == 0 && tekst.size() <= NAJWIEKSZY_PLIK;
    (void)std::fclose(f);
    return dobrze;
}

// All of standard input, or false.
bool wczytaj_wejscie(std::string& tekst)
{
#ifdef _WIN32
    (void)_setmode(_fileno(stdin), _O_BINARY);
#endif
    char porcja[4096];
    std::size_t n = 0;
    while (tekst.size() <= NAJWIEKSZY_PLIK && (n = std::fread(porcja, 1, sizeof porcja, stdin)) > 0) {
        tekst.append(porcja, n);
    }
    return std::ferror(stdin) == 0 && tekst.size() <= NAJWIEKSZY_PLIK;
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
        odmowa(std::string("nie ma programu ") + nazwa + ", ani obok, ani na PATH", 1);
    }
    return znaleziony;
}

// `slowo` as one argument of a command line, as the C library splits one.
void dopisz(std::string& linia, const std::string& slowo)
{
    linia += linia.empty() ? "\"" : " \"";
    std::size_t ukosniki = 0;
    for (const char c : slowo) {
        if (c == '\\') {
            ++ukosniki;
        } else {
            if (c == '"') {
                linia.append(ukosniki + 1, '\\');
            }
            ukosniki = 0;
        }
        linia += c;
    }
    linia.append(ukosniki, '\\');
    linia += '"';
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
        odmowa("nie da sie uruchomic " + slowa[0], 1);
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
        odmowa("nie da sie zrobic potoku", 1);
    }
    (void)SetHandleInformation(dla_dziecka == 0 ? pisze : czyta, HANDLE_FLAG_INHERIT, 0);
}

std::string czytaj_wszystko(HANDLE z)
{
    std::string tekst;
    char porcja[4096];
    DWORD n = 0;
    while (ReadFile(z, porcja, sizeof porcja, &n, nullptr) != 0 && n > 0) {
        if (tekst.size() < NAJWIEKSZY_PLIK) {
            tekst.append(porcja, n);
        }
    }
    return tekst;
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
    const HANDLE gra = uruchom({program("gra-w-zycie")}, gra_czyta, gra_pisze);
    CloseHandle(gra_czyta);
    CloseHandle(gra_pisze);
    (void)SetHandleInformation(widz_czyta, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    const HANDLE widz =
        uruchom({program("gra-w-zycie-wolno"), "--edycja", plansza}, widz_czyta, GetStdHandle(STD_OUTPUT_HANDLE));
    CloseHandle(widz_czyta);
    DWORD zapisane = 0;
    (void)WriteFile(do_gry, dialog.data(), static_cast<DWORD>(dialog.size()), &zapisane, nullptr);
    CloseHandle(do_gry);
    const Koniec koniec = czekaj(widz);
    (void)TerminateProcess(gra, 0);
    (void)czekaj(gra);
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
        odmowa("nie da sie zrobic pliku tymczasowego", 1);
    }
    return plik;
}

void przygotuj(const char* /*argv0*/)
{
    char sciezka[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, sciezka, sizeof sciezka);
    const std::string s(sciezka, n < sizeof sciezka ? n : 0);
    const std::size_t koniec = s.find_last_of("\\/");
    katalog = koniec == std::string::npos ? std::string() : s.substr(0, koniec + 1);
    (void)SetConsoleCtrlHandler(na_ctrl_c, TRUE);
}

[[noreturn]] void zakoncz(Koniec koniec)
{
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

// The children now running, for the signals that end this program to
// reach them too.
volatile pid_t dzieci[2] = {-1, -1};
volatile std::sig_atomic_t sygnal_konca = 0;

void na_koniec(int sygnal)
{
    sygnal_konca = sygnal;
    for (const pid_t pid : {dzieci[0], dzieci[1]}) {
        if (pid > 0) {
            (void)kill(pid, sygnal);
        }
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
pid_t uruchom(const std::vector<std::string>& slowa, int wejscie, int wyjscie)
{
    const std::vector<char*> argv = argv_z(slowa);
    const pid_t pid = fork();
    if (pid < 0) {
        odmowa("nie da sie uruchomic " + slowa[0], 1);
    }
    if (pid == 0) {
        for (const int sygnal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) {
            (void)std::signal(sygnal, SIG_DFL);
        }
        if (wejscie >= 0) {
            (void)dup2(wejscie, STDIN_FILENO);
        }
        // Every pipe's end is closed on exec, but the ones given here.
        if (wyjscie >= 0) {
            (void)dup2(wyjscie, STDOUT_FILENO);
        }
        (void)execvp(argv[0], argv.data());
        (void)std::fprintf(stderr, "gra-w-zycie-graj: nie da sie uruchomic %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return pid;
}

Koniec czekaj(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return 1;
        }
    }
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

std::string czytaj_wszystko(int z)
{
    std::string tekst;
    char porcja[4096];
    for (;;) {
        const ssize_t n = read(z, porcja, sizeof porcja);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return tekst;
        }
        if (tekst.size() < NAJWIEKSZY_PLIK) {
            tekst.append(porcja, static_cast<std::size_t>(n));
        }
    }
}

void rura(int (&konce)[2])
{
    if (pipe2(konce, O_CLOEXEC) != 0) {
        odmowa("nie da sie zrobic potoku", 1);
    }
}

Koniec z_wyjsciem(const std::vector<std::string>& slowa, std::string& wynik)
{
    int r[2];
    rura(r);
    const pid_t pid = uruchom(slowa, -1, r[1]);
    dzieci[0] = pid;
    (void)close(r[1]);
    wynik = czytaj_wszystko(r[0]);
    (void)close(r[0]);
    const Koniec koniec = czekaj(pid);
    dzieci[0] = -1;
    return koniec;
}

// The game fed `dialog`, its boards through the viewer to this terminal.
// The game ends once the viewer has: its writes to the pipe fail.
Koniec ogladaj(const std::string& dialog, const std::string& plansza)
{
    int do_gry[2];
    int z_gry[2];
    rura(do_gry);
    rura(z_gry);
    const pid_t gra = uruchom({program("gra-w-zycie")}, do_gry[0], z_gry[1]);
    dzieci[0] = gra;
    const pid_t widz = uruchom({program("gra-w-zycie-wolno"), "--edycja", plansza}, z_gry[0], -1);
    dzieci[1] = widz;
    (void)close(do_gry[0]);
    (void)close(z_gry[0]);
    (void)close(z_gry[1]);
    const char* tekst = dialog.data();
    std::size_t zostalo = dialog.size();
    while (zostalo > 0) {
        const ssize_t n = write(do_gry[1], tekst, zostalo);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        tekst += n;
        zostalo -= static_cast<std::size_t>(n);
    }
    (void)close(do_gry[1]);
    const Koniec koniec = czekaj(widz);
    dzieci[1] = -1;
    (void)kill(gra, SIGTERM);
    (void)czekaj(gra);
    dzieci[0] = -1;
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
        odmowa(std::string("nie da sie zrobic folderu tymczasowego: ") + std::strerror(errno), 1);
    }
    folder = nazwa.data();
    return folder + "/plansza.txt";
}

// Ctrl-C reaches every program of the terminal's: the ones this runs give
// the terminal back and end, and this one waits for them, then ends as
// they did. SIGTERM and SIGHUP, which may come to this one alone, are
// passed on to them.
void przygotuj(const char* argv0)
{
    std::string s;
    char sciezka[4096];
    const ssize_t n = readlink("/proc/self/exe", sciezka, sizeof sciezka);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof sciezka) {
        s.assign(sciezka, static_cast<std::size_t>(n));
    } else if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
        s = argv0;
    }
    const std::size_t koniec = s.rfind('/');
    katalog = koniec == std::string::npos ? std::string() : s.substr(0, koniec + 1);
    (void)std::signal(SIGINT, SIG_IGN);
    (void)std::signal(SIGQUIT, SIG_IGN);
    (void)std::signal(SIGPIPE, SIG_IGN);
    struct sigaction reakcja = {};
    reakcja.sa_handler = na_koniec;
    (void)sigaction(SIGTERM, &reakcja, nullptr);
    (void)sigaction(SIGHUP, &reakcja, nullptr);
}

// Ends as the program that ended it all did: with its status, or by its
// signal, so that the shell sees a Ctrl-C as one.
[[noreturn]] void zakoncz(Koniec koniec)
{
    sprzataj();
    const int sygnal = koniec < 0 ? -koniec : sygnal_konca;
    if (sygnal != 0) {
        (void)std::signal(sygnal, SIG_DFL);
        (void)std::raise(sygnal);
    }
    std::exit(koniec < 0 ? 1 : koniec);
}

#endif

// === main ==================================================================

// The dialogue of `plik`: the file itself, if it is one, or what the
// converter makes of it. A refusal ends it all here.
std::string dialog_z(const char* plik)
{
    std::string tekst;
    if (std::strcmp(plik, "-") == 0) {
        // Standard input, as `echo -1 | gra-w-zycie-graj -` gives it: a
        // dialogue only, since the converter could not read it again.
        if (!wczytaj_wejscie(tekst) || !to_dialog(tekst)) {
            odmowa("standardowe wejscie: to nie dialog gry", 1);
        }
        return tekst;
    }
    if (!wczytaj(plik, tekst)) {
        odmowa(bez_sterujacych(plik) + ": nie da sie przeczytac pliku" +
                   (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()),
               1);
    }
    if (to_dialog(tekst)) {
        return tekst;
    }
    std::string dialog;
    const Koniec koniec = z_wyjsciem({program("gra-w-zycie-wzor"), "--", plik}, dialog);
    if (koniec != 0) {
        zakoncz(koniec < 0 ? koniec : 1);  // the converter has said why
    }
    return dialog;
}

constexpr char UZYCIE[] =
    "Uzycie: gra-w-zycie-graj [PLIK]\n"
    "       echo -1 | gra-w-zycie-graj -\n"
    "\n"
    "Gra w zycie w jednym poleceniu. Bez PLIKU otwiera edytor planszy\n"
    "(gra-w-zycie-edytor); Enter zaczyna gre, ktora pokazuje gra-w-zycie-wolno.\n"
    "Z PLIKIEM (dialog gry, jak wzory/*.txt, albo wzor RLE, .cells, .lif) gra\n"
    "zaczyna sie od razu. W czasie gry e otwiera edytor na pokazanej planszy,\n"
    "a Enter zaczyna od niej nowa gre; q konczy wszystko. PLIK - to dialog\n"
    "ze standardowego wejscia.\n"
    "\n"
    "  --help     ten opis\n"
    "  --version  wersja\n";

int main(int argc, char** argv)
{
    const char* plik = nullptr;
    bool opcje = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (opcje && std::strcmp(a, "--help") == 0) {
            (void)std::fputs(UZYCIE, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (opcje && std::strcmp(a, "--version") == 0) {
            (void)std::fputs("gra-w-zycie-graj " GRA_W_ZYCIE_WERSJA "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (opcje && std::strcmp(a, "--") == 0) {
            opcje = false;
        } else if (opcje && a[0] == '-' && a[1] != '\0') {
            odmowa("nieznana opcja (wiecej: gra-w-zycie-graj --help)", 2);
        } else if (plik != nullptr) {
            odmowa("podaj najwyzej jeden plik (wiecej: gra-w-zycie-graj --help)", 2);
        } else {
            plik = a;
        }
    }
    przygotuj(argc > 0 ? argv[0] : nullptr);
    std::string dialog;
    if (plik != nullptr) {
        dialog = dialog_z(plik);
    } else {
        const Koniec koniec = z_wyjsciem({program("gra-w-zycie-edytor")}, dialog);
        if (koniec != 0) {
            zakoncz(koniec == 1 ? 0 : koniec);  // q in the editor ends it all
        }
    }
    plansza_plik = nowy_plik();
    (void)std::atexit(sprzataj);
    for (;;) {
        const Koniec widz = ogladaj(dialog, plansza_plik);
        if (widz != EDYCJA) {
            zakoncz(widz);
        }
        const Koniec edytor = z_wyjsciem({program("gra-w-zycie-edytor"), "--", plansza_plik}, dialog);
        if (edytor != 0) {
            zakoncz(edytor == 1 ? 0 : edytor);
        }
    }
}
