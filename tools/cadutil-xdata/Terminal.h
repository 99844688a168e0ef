#pragma once

// Whether the process's standard error is a terminal: progress is shown only
// to a person, never written into a file or a pipe.
class Terminal {
  public:
    static bool standardErrorIsTerminal();
};
