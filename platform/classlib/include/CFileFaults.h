#pragma once

// Fault injection for CFile, so that tests can make writes and closes fail
// where the system would not (permission bits do not stop the superuser).
//
// A test arms one operation with failAt(operation, n, osError): the n-th call
// of that operation from then on fails as if the system had reported osError
// (an errno value). A failing close still releases the file.
class CFileFaults {
  public:
    enum Operation { open, write, close, rename, remove };

    static void failAt(Operation operation, long nth, int osError);
    // Disarms every operation.
    static void reset();
    // True when this call of operation must fail; osError then receives the
    // error to report.
    static bool shouldFail(Operation operation, int& osError);
};
