# Cross build for 64-bit Windows with Debian's mingw-w64 (the -posix threads
# variant, whose C++ runtime has std::thread and std::mutex). Test programs run
# under Wine through tools/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(cadutil_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${cadutil_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${cadutil_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${cadutil_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${cadutil_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One program, not a list: CMake 3.25 takes the emulator as a single command.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
