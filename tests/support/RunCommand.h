#pragma once

#include <cstdlib>
#include <string>

#include "TempFolder.h"

// Runs a shell command with its output (errors included) in a file of folder,
// and returns that output; ok tells whether the command exited with 0.
inline std::string runCommand(const TempFolder& folder, const std::string& command, bool& ok) {
    const auto output = folder / "command.out";
    ok = std::system((command + " >'" + output.string() + "' 2>&1").c_str()) == 0;
    return TempFolder::read(output);
}
