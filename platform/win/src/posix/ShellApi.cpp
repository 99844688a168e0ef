#include "ShellApi.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "FaultSites.h"
#include "ShellExecuteHook.h"
#include "SystemPath.h"
#include "wcsrt.h"

extern char** environ;

namespace {

// The desktop's opener: shows a file in the program associated with its type.
constexpr const char* kOpener = "xdg-open";
constexpr INT kStarted = 42;

HINSTANCE result(INT code) {
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code));
}

bool isEmpty(LPCWSTR text) {
    return text == nullptr || *text == 0;
}

bool isOpenVerb(LPCWSTR verb) {
    return verb == nullptr || _wcsicmp(verb, L"open") == 0;
}

// A path beginning with "-" would be read as an option: it is given as
// relative to the current folder instead.
std::string openerArgument(const std::string& path) {
    return path[0] == '-' ? "./" + path : path;
}

// How the viewer starts: in a session of its own, with default signal
// handling, and with no standard streams of ours (it is a window program).
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
        flags |= POSIX_SPAWN_SETSID;
#endif
        posix_spawnattr_setflags(&attributes, flags);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Starts the opener with argument and returns without waiting for it. A short
// lived child starts the opener and exits at once, so the opener is adopted
// by the system and never left to us as a zombie; the child's exit status
// tells whether the opener could be started. Everything the child uses is
// made before the fork.
bool startOpener(const std::string& argument) {
    SpawnSetup setup;
    char* const argv[] = {const_cast<char*>(kOpener), const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t opener = 0;
        int failed =
            posix_spawnp(&opener, kOpener, &setup.actions, &setup.attributes, argv, environ);
        _exit(failed ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // ECHILD: the process ignores SIGCHLD and the system reaped the child;
        // whether the opener started is then unknown.
        if (errno != EINTR) return true;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCommand) {
    int failure = SE_ERR_NOASSOC;
    if (FaultSites::shouldFail("shell.execute", &failure)) return result(failure);
    if (const ShellExecuteHook::Recorder& recorder = ShellExecuteHook::recorder()) {
        return recorder(window, verb, file, parameters, directory, showCommand);
    }
    if (isEmpty(file)) return result(SE_ERR_FNF);
    if (!isOpenVerb(verb) || !isEmpty(parameters) || !isEmpty(directory)) {
        return result(SE_ERR_NOASSOC);
    }
    std::string path;
    if (!systemPath(file, path)) return result(SE_ERR_FNF);
    return result(startOpener(openerArgument(path)) ? kStarted : SE_ERR_NOASSOC);
}
