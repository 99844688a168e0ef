#pragma once

#include <string>
#include <vector>

#include "RunCommand.h"
#include "TempFolder.h"

// Runs a Python program with Debian's interpreter, which sees Debian's
// python3-docx and python3-openpyxl: the program is written into folder and
// given the arguments (paths without single quotes). Returns what it printed,
// errors included; ok tells whether it exited with 0.
inline std::string runPython(const TempFolder& folder, const std::string& program,
                             const std::vector<std::string>& arguments, bool& ok) {
    const auto script = folder / "check.py";
    TempFolder::write(script, program);
    std::string command = "/usr/bin/python3 '" + script.string() + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    return runCommand(folder, command, ok);
}
