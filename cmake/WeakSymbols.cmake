# cmake -DNM=nm -DREADELF=readelf -DOUT=list -P WeakSymbols.cmake obj...
# Writes a linker dynamic list naming the weak definitions in the objects
# that are defaults another module may replace: they must stay open to
# interposition when the core binds the rest of its symbols locally.
# Inline functions, template instances, vtables and type_info objects are
# weak as well, but as members of a COMDAT group; they are left out: the
# core binds its own copies, as every library does (type_info objects of
# one type compare equal by name across modules), so loading the core
# looks none of them up.
cmake_minimum_required(VERSION 3.22)
set(objects)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(CMAKE_ARGV${i} MATCHES "\\.o$")
    list(APPEND objects "${CMAKE_ARGV${i}}")
  endif()
endforeach()
execute_process(COMMAND ${NM} -g --defined-only ${objects}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on the core's objects")
endif()
execute_process(COMMAND ${READELF} -gW ${objects}
  OUTPUT_VARIABLE groups RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} failed on the core's objects")
endif()
# The signature of a COMDAT group names its symbol; constructors and
# destructors share one group under their C5/D5 name.
string(REGEX MATCHALL "COMDAT group section [^\n]*\] contains" signatures "${groups}")
set(grouped)
foreach(entry ${signatures})
  string(REGEX REPLACE ".*\\[([^]]+)\\] contains$" "\\1" name "${entry}")
  list(APPEND grouped "${name}")
endforeach()
list(REMOVE_DUPLICATES grouped)
string(REGEX MATCHALL "[0-9a-f]+ [WV] [^\n]+" weak "${listing}")
set(names)
foreach(entry ${weak})
  string(REGEX REPLACE "^[0-9a-f]+ [WV] " "" name "${entry}")
  string(REGEX REPLACE "([CD])[0-2]E" "\\15E" stem "${name}")
  if(NOT "${name}" IN_LIST grouped AND NOT "${stem}" IN_LIST grouped)
    list(APPEND names "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(text "{\n")
foreach(name ${names})
  string(APPEND text "  ${name};\n")
endforeach()
string(APPEND text "};\n")
# Rewritten only when it changes, so an unchanged list relinks nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
