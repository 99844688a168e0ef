#pragma once

#include <cstddef>
#include <string>

// The one line of progress on standard error, when that is a terminal: each
// line shown overwrites the one before. A terminal has one such line for the
// whole process, so this is process-wide. Output to a standard output on the
// same terminal clears it first (clearBeforeOutput), so that progress never
// stays in what is listed there.
class StatusLine {
  public:
    // Replaces the line shown by line; blanks it when line is empty.
    static void show(const std::string& line);
    // Blanks the line shown when standard output is on the same terminal.
    static void clearBeforeOutput();

  private:
    struct State {
        bool shown;    // standard error is a terminal
        bool shared;   // standard output is on it too
        size_t width;  // of the line shown, 0 for none
    };
    static State& state();
};
