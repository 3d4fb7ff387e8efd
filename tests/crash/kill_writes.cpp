// Kills the program's writers in the middle of a write (crash_writer, beside this
// program) and checks what is left: the settings file, the saved list, an M3U file and
// the probe cache must each be the old version or the new one, whole.
//
//   kill_writes WORK [--pauses N] [--randoms N] [--entries N]
//
// Per file: N kills while the writer holds between writing the temporary file and
// moving it, and N kills at random moments while it writes the two versions in turn
// (ENTRIES rows for the lists), more until one of them has landed inside a write. Prints
// what the kills left; exits 1 when a file was neither version, or when no random kill
// landed inside a write (then nothing was shown).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/replace_file.h"

namespace {

struct Options {
    std::string work;
    int pauses = 3, randoms = 3, entries = 1000;
};

struct Tally {
    int kills = 0, old = 0, fresh = 0, broken = 0, insideWrite = 0;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void removeTree(const std::string& path) {
    std::string from = path + '\0';
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationA(&op);
}

// The temporary folders a killed writer's test helpers could not remove.
void removeFoldersOf(DWORD process) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string pattern = std::string(temp) + "qp-test-" + std::to_string(process) + "-*";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        removeTree(std::string(temp) + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::string writerPath() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path = self;
    return path.substr(0, path.rfind('\\') + 1) + "crash_writer.exe";
}

// One writer started, killed at its moment, and what it left judged. False when the
// writer did not get to its moment.
bool killOnce(const Options& options, const char* what, bool pause, std::mt19937& random, Tally& tally) {
    static int serial = 0;
    const std::string work = options.work + "\\" + what;
    removeTree(work);
    CreateDirectoryA(work.c_str(), nullptr);
    const std::string ready = "qp-kill-ready-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    const std::string held = "qp-kill-held-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial);
    HANDLE readyEvent = CreateEventA(nullptr, TRUE, FALSE, ready.c_str());
    HANDLE heldEvent = CreateEventA(nullptr, TRUE, FALSE, held.c_str());
    std::string command = "\"" + writerPath() + "\" " + what + " \"" + work + "\" " + std::to_string(options.entries) +
                          " " + ready + " " + held + (pause ? " pause" : " loop");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("%s: the writer did not start (%lu)\n", what, GetLastError());
        return false;
    }
    HANDLE waits[] = {pause ? heldEvent : readyEvent, process.hProcess};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, 120000);
    bool reached = woke == WAIT_OBJECT_0;
    if (reached && !pause) {
        const DWORD cycle = DWORD(std::atoi(readFile(work + "\\cycle.txt").c_str()));
        Sleep(DWORD(random() % (4 * cycle + 20)));
    }
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readyEvent);
    CloseHandle(heldEvent);
    removeFoldersOf(process.dwProcessId);
    if (!reached) {
        std::printf("%s: the writer ended (code %lu) before its moment\n", what, code);
        return false;
    }

    const std::string target = readFile(work + "\\target.txt");
    const std::string left = readFile(target);
    char temp[MAX_PATH];
    ++tally.kills;
    if (temporaryPathBeside(target.c_str(), temp) && exists(temp)) ++tally.insideWrite;
    if (left == readFile(work + "\\old.ref")) {
        ++tally.old;
    } else if (left == readFile(work + "\\new.ref")) {
        ++tally.fresh;
    } else {
        ++tally.broken;
        const std::string kept = options.work + "\\broken-" + what + "-" + std::to_string(tally.kills);
        CopyFileA(target.c_str(), kept.c_str(), FALSE);
        std::printf("%s: a kill left a file that is neither version (%zu bytes), kept as %s\n", what, left.size(),
                    kept.c_str());
    }
    return true;
}

bool parse(int argc, char** argv, Options& options) {
    if (argc < 2) return false;
    options.work = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--pauses") options.pauses = value;
        else if (name == "--randoms") options.randoms = value;
        else if (name == "--entries") options.entries = value;
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: kill_writes WORK [--pauses N] [--randoms N] [--entries N]\n");
        return 64;
    }
    CreateDirectoryA(options.work.c_str(), nullptr);
    std::mt19937 random(1);
    int result = 0;
    for (const char* what : {"settings", "savedlist", "m3u", "probecache"}) {
        Tally paused, anywhere;
        bool ran = true;
        for (int i = 0; i < options.pauses && ran; ++i) ran = killOnce(options, what, true, random, paused);
        // A kill between two writes proves nothing: go on until one came inside a write.
        const int most = options.randoms * 10;
        for (int i = 0; ran && i < most && (i < options.randoms || anywhere.insideWrite == 0); ++i)
            ran = killOnce(options, what, false, random, anywhere);
        std::printf("%s: %d kills before the move, each leaving the old file %s (old %d, other %d); %d kills at "
                    "random moments: old %d, new %d, neither %d, %d of them inside a write\n",
                    what, paused.kills, paused.old == paused.kills ? "whole" : "NOT whole", paused.old,
                    paused.kills - paused.old, anywhere.kills, anywhere.old, anywhere.fresh, anywhere.broken,
                    anywhere.insideWrite);
        std::fflush(stdout);
        if (options.randoms > 0 && anywhere.insideWrite == 0) {
            std::printf("%s: no random kill landed inside a write\n", what);
            result = 1;
        }
        if (!ran || paused.old != paused.kills || anywhere.broken) result = 1;
    }
    return result;
}
