#pragma once

// Whether the process's standard streams are a terminal: progress is shown
// only to a person, never written into a file or a pipe, and never left in a
// listing that comes out on the same terminal.
class Terminal {
  public:
    static bool standardErrorIsTerminal();
    // Whether standard output is the terminal standard error is.
    static bool standardOutputSharesIt();
};
