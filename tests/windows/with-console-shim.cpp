// For the tests of the Windows build: runs the game in this console, waits
// until it asks for the first column, loads console-shim.dll into it, and
// then waits for it to end and ends with its exit code.
//
//   with-console-shim.exe SHIM.dll GAME.exe [ARGUMENT...]
//
// The game is in a job that ends it when this program ends. Ctrl-C stops
// the game, not this program, which then writes "ended" to the shim's log,
// and whether the console's input mode is what it was before the game.
// Any arguments after the game's path go to the game.
//
// With GRA_W_ZYCIE_SHIM_AT_START set, the shim is loaded before the
// program runs at all, for a program that asks for no column (the editor,
// the viewer without the dialogue).
//
// Keys for the game: whatever is appended to the file that
// GRA_W_ZYCIE_SHIM_KEYS names is typed into this console, a key at a time.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Whether this console's screen shows `text` anywhere.
bool Shows(const char* text)
{
    const HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(screen, &info) == 0) {
        return false;
    }
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    std::string chars(cells, ' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterA(screen, &chars[0], cells, COORD{0, 0}, &read);
    return chars.find(text) != std::string::npos;
}

// Appends `line` to the file that GRA_W_ZYCIE_SHIM_LOG names.
void LogLine(const char* line)
{
    char path[MAX_PATH];
    const DWORD size = GetEnvironmentVariableA("GRA_W_ZYCIE_SHIM_LOG", path, sizeof path);
    if (size == 0 || size >= sizeof path) {
        return;
    }
    const HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
        CloseHandle(file);
    }
}

// Types into the console the keys added to the keys file since `done`
// bytes of it; returns how many bytes it holds now.
long TypeKeys(HANDLE input, long done)
{
    char path[MAX_PATH];
    const DWORD size = GetEnvironmentVariableA("GRA_W_ZYCIE_SHIM_KEYS", path, sizeof path);
    if (size == 0 || size >= sizeof path) {
        return done;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return done;
    }
    std::fseek(file, done, SEEK_SET);
    for (int c = 0; (c = std::fgetc(file)) != EOF; ++done) {
        INPUT_RECORD keys[2] = {};
        for (int i = 0; i < 2; ++i) {
            keys[i].EventType = KEY_EVENT;
            keys[i].Event.KeyEvent.bKeyDown = i == 0;
            keys[i].Event.KeyEvent.wRepeatCount = 1;
            keys[i].Event.KeyEvent.uChar.AsciiChar = static_cast<CHAR>(c);
        }
        DWORD written = 0;
        WriteConsoleInputA(input, keys, 2, &written);
    }
    std::fclose(file);
    return done;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "with-console-shim: %s (error %lu)\n", what, GetLastError());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: with-console-shim SHIM.dll GAME.exe [ARGUMENT...]\n");
        return 2;
    }
    const HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD input_mode = 0;
    GetConsoleMode(input, &input_mode);
    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job == nullptr || SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) == 0) {
        return Fail("no job for the game");
    }
    std::string command = std::string("\"") + argv[2] + "\"";
    for (int i = 3; i < argc; ++i) {
        command += std::string(" ") + argv[i];
    }
    char at_start[2];
    const bool early = GetEnvironmentVariableA("GRA_W_ZYCIE_SHIM_AT_START", at_start, sizeof at_start) > 0;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION game{};
    if (CreateProcessA(argv[2], &command[0], nullptr, nullptr, TRUE, early ? CREATE_SUSPENDED : 0, nullptr, nullptr,
                       &startup, &game) == 0) {
        return Fail("the game does not start");
    }
    AssignProcessToJobObject(job, game.hProcess);

    // Asking for a column, the game has started and waits for keys.
    for (int wait = 0; !early && !Shows("Podaj kolumne"); ++wait) {
        if (wait == 3000 || WaitForSingleObject(game.hProcess, 10) != WAIT_TIMEOUT) {
            return Fail("the game does not ask for a column");
        }
    }
    const std::size_t size = std::strlen(argv[1]) + 1;
    void* path = VirtualAllocEx(game.hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
    if (path == nullptr || WriteProcessMemory(game.hProcess, path, argv[1], size, nullptr) == 0 || load == nullptr) {
        return Fail("no room for the shim's name in the game");
    }
    const HANDLE thread = CreateRemoteThread(game.hProcess, nullptr, 0, load, path, 0, nullptr);
    DWORD loaded = 0;
    if (thread == nullptr || WaitForSingleObject(thread, 30000) != WAIT_OBJECT_0 ||
        GetExitCodeThread(thread, &loaded) == 0 || loaded == 0) {
        return Fail("the shim does not load into the game");
    }
    if (early) {
        ResumeThread(game.hThread);
    }

    SetConsoleCtrlHandler(nullptr, TRUE);
    for (long typed = 0; WaitForSingleObject(game.hProcess, 20) == WAIT_TIMEOUT;) {
        typed = TypeKeys(input, typed);
    }
    DWORD mode_after = 0;
    GetConsoleMode(input, &mode_after);
    LogLine(mode_after == input_mode ? "input mode as it was\n" : "input mode changed\n");
    LogLine("ended\n");
    DWORD status = 2;
    GetExitCodeProcess(game.hProcess, &status);
    return static_cast<int>(status);
}
