# Runs cadutil-xdata once and checks what it did. Given:
#   TOOL, EMULATOR (empty on the build machine), FIXTURES (the working folder),
#   ARGS (the arguments, "|" between them), EXIT (the exit code wanted), OUTPUT (a file of the standard
#   output wanted, in FIXTURES unless its path is absolute, or empty), ERROR (a regular expression the standard error
#   must match, or empty for none at all).
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGS}
                WORKING_DIRECTORY ${FIXTURES}
                RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Windows programs end their lines with CR LF.
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
set(failed "")
if(NOT exit_code STREQUAL EXIT)
  string(APPEND failed "exit code ${exit_code}, wanted ${EXIT}\n")
endif()
if(OUTPUT)
  if(NOT IS_ABSOLUTE ${OUTPUT})
    set(OUTPUT ${FIXTURES}/${OUTPUT})
  endif()
  file(READ ${OUTPUT} wanted)
  if(NOT out STREQUAL wanted)
    string(APPEND failed "standard output differs from ${OUTPUT}:\n${out}\n")
  endif()
endif()
if(ERROR AND NOT err MATCHES "${ERROR}")
  string(APPEND failed "standard error does not match \"${ERROR}\":\n${err}\n")
elseif(NOT ERROR AND NOT err STREQUAL "")
  string(APPEND failed "unexpected standard error:\n${err}\n")
endif()
if(failed)
  message(FATAL_ERROR "cadutil-xdata ${ARGS}:\n${failed}")
endif()
