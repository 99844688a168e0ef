#pragma once

#include <string>

#include "RunCommand.h"
#include "TempFolder.h"

// Converts input with the office suite run headless into folder's "out"
// folder; format is the --convert-to argument (an extension, with a filter and
// its options after a colon), inputFilter the --infilter one when not empty.
// The suite's profile is kept in folder, so that runs in parallel never share
// one, and a run still going after two minutes is ended with every process
// it started (killed ten seconds later if it is still there). Paths and filters
// must not hold single quotes. Returns what the suite printed; ok tells
// whether it exited with 0.
inline std::string convertWithLibreOffice(const TempFolder& folder, const std::string& input,
                                          const std::string& format, bool& ok,
                                          const std::string& inputFilter = "") {
    std::string command = "timeout --kill-after=10 120 soffice '-env:UserInstallation=file://" +
                          (folder / "profile").string() + "' --headless --norestore";
    if (!inputFilter.empty()) command += " '--infilter=" + inputFilter + "'";
    command += " --convert-to '" + format + "' --outdir '" + (folder / "out").string() + "' '" +
               input + "'";
    return runCommand(folder, command, ok);
}

// The text of a PDF file as pdftotext gives it, page layout kept.
inline std::string pdfText(const TempFolder& folder, const std::string& pdf, bool& ok) {
    return runCommand(folder, "pdftotext -layout '" + pdf + "' -", ok);
}
