# cmake -DNM=nm -DOUT=list -P WeakSymbols.cmake obj...
# Writes a linker dynamic list naming every weak definition in the objects:
# the core's weak definitions are defaults that another module may replace,
# so they must stay open to interposition when the core binds the rest of
# its symbols locally.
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
string(REGEX MATCHALL "[0-9a-f]+ [WV] [^\n]+" weak "${listing}")
set(names)
foreach(entry ${weak})
  string(REGEX REPLACE "^[0-9a-f]+ [WV] " "" name "${entry}")
  list(APPEND names "${name}")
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
