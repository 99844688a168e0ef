/*
 * Asks the system whether the standard streams are terminals, and the same one.
 */
#include "Terminal.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

bool Terminal::standardErrorIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

bool Terminal::standardOutputSharesIt() {
#if defined(_WIN32)
    // A process has one console: two streams on consoles are on that one.
    return standardErrorIsTerminal() && _isatty(_fileno(stdout)) != 0;
#else
    struct stat out {};
    struct stat err {};
    // st_rdev is the number of the device itself, so equal numbers mean one terminal; when fstat
    // fails, the answer is not shared.
    return standardErrorIsTerminal() && isatty(fileno(stdout)) != 0 &&
           fstat(fileno(stdout), &out) == 0 && fstat(fileno(stderr), &err) == 0 &&
           out.st_rdev == err.st_rdev;
#endif
}
