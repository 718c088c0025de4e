# Writes the text of the file SOURCE as a classic script, SCRIPT, that sets
# vornal.NAME to it as a JavaScript string: run as
#   cmake -DSOURCE=... -DSCRIPT=... -DNAME=... -P TextScript.cmake
# A script rather than a file the page fetches, so that the page also opens
# from disk. The file is read byte by byte, so that the string holds it
# exactly: a backslash, a quote, a line end and every other control
# character is escaped, and the rest (UTF-8 included) stands as it is.
file(READ "${SOURCE}" hex HEX)
string(REGEX MATCHALL ".." bytes "${hex}")
set(text "")
foreach(byte IN LISTS bytes)
  math(EXPR code "0x${byte}")
  if(byte STREQUAL "5c")
    string(APPEND text "\\\\")
  elseif(byte STREQUAL "22")
    string(APPEND text "\\\"")
  elseif(byte STREQUAL "0a")
    string(APPEND text "\\n")
  elseif(code LESS 32 OR code EQUAL 127)
    string(APPEND text "\\x${byte}")
  else()
    string(ASCII ${code} char)
    string(APPEND text "${char}")
  endif()
endforeach()
get_filename_component(source_name "${SOURCE}" NAME)
file(WRITE "${SCRIPT}"
  "// Made by the build from ${source_name}: do not edit.\n"
  "\"use strict\";\n"
  "(globalThis.vornal ??= {}).${NAME} = \"${text}\";\n")
