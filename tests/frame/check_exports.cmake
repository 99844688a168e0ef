# Fails when the module exports a symbol that is not one of the allowed names
# (a C function, or a class and its members, vtable and type information), or
# lacks one of them. Run with -DMODULE=<library> -DALLOWED=<names file>; with
# -DCONSTANTS=<table> it also fails when the module exports a name constant
# (AcadVar::x, AcadString::x, AcadFile::x) that is not a row of the table.
cmake_policy(VERSION 3.25)
file(STRINGS ${ALLOWED} allowed_names)
# The names a library exports, demangled: the dynamic symbols of an ELF
# library (nm), or the export table of a DLL (objdump -p, when OBJDUMP and
# CXXFILT are given).
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${MODULE} COMMAND ${CXXFILT}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_result)
  # "\t[   3] name" in the name pointer table (the address table's lines
  # go on with "+base")
  set(symbol_line "^\t\\[ *[0-9]+\\] ([^+].*)$")
else()
  execute_process(COMMAND nm -D --defined-only -C ${MODULE}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_result)
  set(symbol_line "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
endif()
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "cannot list the exports of ${MODULE}")
endif()

# Symbols every shared library defines, and those the sanitizer runtime adds.
set(linker_symbols "^(_init|_fini|_edata|_end|__bss_start)$|^__odr_asan|^___asan|^__asan")

string(REPLACE "\n" ";" lines "${symbols}")
set(found_names "")
set(exported_constants "")
set(unexpected "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "${symbol_line}")
    continue()
  endif()
  set(symbol "${CMAKE_MATCH_1}")
  if(symbol MATCHES "${linker_symbols}")
    continue()
  endif()
  string(REGEX REPLACE "^(typeinfo name for |typeinfo for |vtable for )" "" owner "${symbol}")
  string(REGEX REPLACE "(::|\\().*$" "" owner "${owner}")
  if(symbol MATCHES "^(AcadVar|AcadString|AcadFile)::[A-Za-z0-9_]+$")
    list(APPEND exported_constants "${symbol}")
  endif()
  if(owner IN_LIST allowed_names)
    list(APPEND found_names ${owner})
  else()
    list(APPEND unexpected "${symbol}")
  endif()
endforeach()

if(CONSTANTS)
  file(STRINGS ${CONSTANTS} rows)
  set(listed_constants "")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^[^ ]+" name "${row}")
    list(APPEND listed_constants "${name}")
  endforeach()
  foreach(name IN LISTS exported_constants)
    if(NOT name IN_LIST listed_constants)
      list(APPEND unexpected "name constant not in the table: ${name}")
    endif()
  endforeach()
endif()

foreach(name IN LISTS allowed_names)
  if(NOT name IN_LIST found_names)
    list(APPEND unexpected "missing: ${name}")
  endif()
endforeach()
if(unexpected)
  list(JOIN unexpected "\n  " report)
  message(FATAL_ERROR "module exports differ from the allowed names:\n  ${report}")
endif()
list(REMOVE_DUPLICATES found_names)
list(LENGTH found_names count)
message(STATUS "module exports ${count} allowed names and nothing else")
