# Fills a man page template: @VERSION@ becomes what `gl_sp --version` prints,
# @KEYS@ the key table `gl_sp --help` prints, one tagged paragraph per key.
#
#   cmake -DVIEWER=.../gl_sp -DIN=page.1.in -DOUT=page.1 -P man_page.cmake

execute_process(COMMAND ${VIEWER} --version OUTPUT_VARIABLE version RESULT_VARIABLE status
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR version STREQUAL "")
  message(FATAL_ERROR "${VIEWER} --version: ${status}")
endif()
execute_process(COMMAND ${VIEWER} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${VIEWER} --help: ${status}")
endif()

# Text for troff: a backslash is \e, a minus \-, and \& keeps a leading dot
# or quote from reading as a request.
function(troff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "\\&${text}" PARENT_SCOPE)
endfunction()

string(FIND "${help}" "\nkeys:\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${VIEWER} --help prints no key table")
endif()
math(EXPR at "${at} + 7")
string(SUBSTRING "${help}" ${at} -1 table)
# Each line "  KEY  WHAT" (two spaces or more between). Brackets and
# semicolons would read as list syntax: they travel as placeholders.
string(REPLACE ";" "@SEMICOLON@" table "${table}")
string(REPLACE "[" "@OPEN@" table "${table}")
string(REPLACE "]" "@CLOSE@" table "${table}")
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(keys "")
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^  ([^ ]+( [^ ]+)*)  +([^ ].*)$")
    message(FATAL_ERROR "not a key line of ${VIEWER} --help: '${line}'")
  endif()
  set(key "${CMAKE_MATCH_1}")
  set(what "${CMAKE_MATCH_3}")
  foreach(part key what)
    string(REPLACE "@SEMICOLON@" ";" ${part} "${${part}}")
    string(REPLACE "@OPEN@" "[" ${part} "${${part}}")
    string(REPLACE "@CLOSE@" "]" ${part} "${${part}}")
    troff_text("${${part}}" ${part})
  endforeach()
  string(APPEND keys ".TP\n.B \"${key}\"\n${what}\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${VIEWER} --help lists no keys")
endif()
string(REGEX REPLACE "\n$" "" keys "${keys}")

file(READ ${IN} page)
string(REPLACE "@VERSION@" "${version}" page "${page}")
string(REPLACE "@KEYS@" "${keys}" page "${page}")
file(WRITE ${OUT} "${page}")
