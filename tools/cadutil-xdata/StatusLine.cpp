/*
 * Redraws one progress line in place, remembering its width for the next call.
 */
#include "StatusLine.h"

#include <cstdio>

#include "Terminal.h"

StatusLine::State& StatusLine::state() {
    static State state{Terminal::standardErrorIsTerminal(), Terminal::standardOutputSharesIt(), 0};
    return state;
}

void StatusLine::show(const std::string& line) {
    State& now = state();
    if (!now.shown || (line.empty() && now.width == 0)) return;
    // Blanks over the old width go first, or a shorter line would leave the old tail.
    std::fprintf(stderr, "\r%-*s\r%s", static_cast<int>(now.width), "", line.c_str());
    std::fflush(stderr);
    now.width = line.size();
}

void StatusLine::clearBeforeOutput() {
    if (state().shared) show("");
}
