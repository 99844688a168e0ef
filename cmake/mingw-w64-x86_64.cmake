# Cross build for 64-bit Windows with Debian's mingw-w64 (the -posix threads
# variant, whose C++ runtime has std::thread and std::mutex). Test programs run
# under Wine through tools/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(cadutil_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${cadutil_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${cadutil_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${cadutil_mingw}-windres)

# Packages, libraries and headers come from the cross compiler's root only,
# never from the build machine's own. The prefixes a user names in
# CMAKE_PREFIX_PATH (an install of a Windows build, say) are roots too: a
# prefix inside a root is searched as it is, not moved under the compiler's.
set(CMAKE_FIND_ROOT_PATH /usr/${cadutil_mingw} ${CMAKE_PREFIX_PATH})
if(DEFINED ENV{CMAKE_PREFIX_PATH})
  string(REPLACE ":" ";" cadutil_prefixes "$ENV{CMAKE_PREFIX_PATH}")
  list(APPEND CMAKE_FIND_ROOT_PATH ${cadutil_prefixes})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One program, not a list: CMake 3.25 takes the emulator as a single command.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
