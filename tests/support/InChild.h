#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs run() in a child process, so that a hang is seen as one and a change
// of user stays there: its result (0 to 255), -1 when it has not ended after
// five seconds, -2 when it did not end by exiting.
template <class Run>
int resultInChild(Run run) {
    pid_t child = ::fork();
    if (child == 0) ::_exit(run());
    for (int waited = 0; waited < 500; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        }
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

// Makes the calling process the unprivileged user and group nobody (65534),
// all three ids of each, when it runs as root; true when it is unprivileged.
inline bool becomeUnprivileged() {
    if (::geteuid() != 0) return true;
    return ::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0;
}
