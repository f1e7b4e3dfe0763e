# How the core is linked, and where the C++ run-time comes from.
#
# A small program's resident memory is mostly the pages its libraries touch
# while they load: libstdc++.so.6 alone cost 1.5 MB before main (relocations,
# symbol tables, static set-up), more than the core. So:
#
# - The process-wide part of the run-time, all of libsupc++ (exceptions and
#   their per-thread globals, RTTI, operator new and delete, guards,
#   terminate), is linked into libdrovan.so and exported. Every program and
#   library of the project links with -static-libstdc++, and its link finds
#   those entry points in libdrovan.so first (the core comes before the
#   archive the driver appends): one copy per process, whichever module
#   throws, catches or frees.
# - What else a module takes from libstdc++.a (string and container helpers,
#   number conversions, streams) is private to it and hidden
#   (--exclude-libs), so no module sees another's copy, modules stay
#   unloadable, and the core keeps only what it calls. These copies are
#   alike and hold no state the core shares; streams, locales, error
#   categories and memory resources must not cross a module's interface.
#   A C++ library loaded into the core's process must link against drovan.
# - The unwinder comes from libgcc_eh.a (-static-libgcc): each module keeps
#   a private copy of the little it calls, and libgcc_s.so.1 is not loaded
#   at all (its loading cost an empty program 150 KB). The copies find every
#   module's unwind tables through the loader (dl_iterate_phdr), so an
#   exception thrown in one module is caught in another as before; the
#   exception's state lives in the exception object, not in the unwinder.
# - The core binds its own symbols at link time, except the ones another
#   module may replace: its weak defaults (that a later layer or a test
#   supplies) and operator new and delete. Its internal calls need no
#   symbol lookup at load and no PLT. Its copies of inline functions,
#   template instances, vtables and type_info objects are bound locally as
#   well, as each library binds its own: type_info objects of one type
#   compare equal by name, so exceptions and dynamic_cast still match
#   across modules. Inline member functions are hidden
#   (-fvisibility-inlines-hidden): nearly a thousand fewer exported symbols
#   to search. A program must then never copy-relocate the core's data (the copy
#   would split from the core's own); executables are compiled as
#   position-independent code for the low addresses anyway, and
#   -z nocopyreloc turns any slip into a link error.
# - Relative relocations are packed (RELR), unused sections dropped.
# - Every function gets its own section, and the core's link puts the ones
#   start-up and the small programs run (cmake/core-startup.order, written by
#   cmake/startup-order.sh) together at the front of its code: a run then
#   touches a few pages of code instead of nearly all of them.
#
# AddressSanitizer replaces operator new and intercepts throws in the shared
# run-time, so those builds, and other compilers, keep the ordinary linking.
include(CheckLinkerFlag)

if(DROVAN_ASAN OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(DROVAN_STATIC_CXX_RUNTIME OFF)
else()
  set(DROVAN_STATIC_CXX_RUNTIME ON)
endif()

if(DROVAN_STATIC_CXX_RUNTIME)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libsupc++.a
    OUTPUT_VARIABLE DROVAN_LIBSUPCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${DROVAN_LIBSUPCXX}" OR NOT EXISTS "${DROVAN_LIBSUPCXX}")
    message(FATAL_ERROR "libsupc++.a not found (${DROVAN_LIBSUPCXX}); install the g++ development files")
  endif()
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" DROVAN_HAVE_RELR)
  add_compile_options(-ffunction-sections $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)
  add_link_options($<$<LINK_LANGUAGE:CXX>:-static-libstdc++> $<$<LINK_LANGUAGE:CXX>:-static-libgcc>
    $<$<LINK_LANGUAGE:CXX>:LINKER:--exclude-libs,libstdc++.a>
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:-z,nocopyreloc>)
endif()

set(DROVAN_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# drovan_startup_script(order script): a linker script that gathers the
# functions named in the order file, the static initialisers and the C
# run-time's load and unload code in an output section placed before the
# rest of the code, and moves the unload function (.fini, which the loader
# calls at exit) from the end of the code to its start. A constructor or
# destructor is named by both its complete and its base object symbol.
function(drovan_startup_script order script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${order})
  file(STRINGS ${order} names REGEX "^[A-Za-z_.$][A-Za-z0-9_.$]*$")
  set(text "SECTIONS\n{\n  .fini.first :\n  {\n    KEEP (*(SORT_NONE(.fini)))\n  }\n}\nINSERT AFTER .init;\n")
  string(APPEND text "SECTIONS\n{\n  .text.first :\n  {\n    *(.text.startup .text.startup.*)\n"
         "    *crtbeginS.o(.text .text.*)\n")
  foreach(name ${names})
    set(variants ${name})
    foreach(pair "C1E;C2E" "C2E;C1E" "D1E;D2E" "D2E;D1E")
      list(GET pair 0 from)
      list(GET pair 1 to)
      if(name MATCHES "^_Z.*${from}")
        string(REPLACE ${from} ${to} other ${name})
        list(APPEND variants ${other})
      endif()
    endforeach()
    foreach(variant ${variants})
      string(APPEND text "    *(.text.${variant} .text.${variant}.*)\n")
    endforeach()
  endforeach()
  string(APPEND text "  }\n}\nINSERT BEFORE .text;\n")
  file(CONFIGURE OUTPUT ${script} CONTENT "${text}" @ONLY)
endfunction()

# drovan_core_linking(target [objects...]): the core carries and exports the
# run-time for the whole process and binds its own symbols, except the weak
# definitions in its objects (the target's own and the ones given).
function(drovan_core_linking target)
  if(NOT DROVAN_STATIC_CXX_RUNTIME)
    return()
  endif()
  set(weak_list ${CMAKE_CURRENT_BINARY_DIR}/${target}-weak.list)
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DREADELF=${CMAKE_READELF} -DOUT=${weak_list}
            -P ${DROVAN_CMAKE_DIR}/WeakSymbols.cmake $<TARGET_OBJECTS:${target}> ${ARGN}
    COMMAND_EXPAND_LISTS VERBATIM)
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive,${DROVAN_LIBSUPCXX},--no-whole-archive"
    "LINKER:--dynamic-list=${weak_list}"
    "LINKER:--dynamic-list-cpp-new"
    "LINKER:--gc-sections")
  if(DROVAN_HAVE_RELR)
    target_link_options(${target} PRIVATE "LINKER:-z,pack-relative-relocs")
  endif()
  set(order ${DROVAN_CMAKE_DIR}/core-startup.order)
  if(EXISTS ${order})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-startup.ld)
    drovan_startup_script(${order} ${script})
    target_link_options(${target} PRIVATE "LINKER:-T,${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
endfunction()

# drovan_core_exports(target map): the library exports the names of the map
# (a version script's global part, see ExportMap.cmake) and, with the
# static run-time, that run-time and its weak defaults; every other symbol
# stays inside it.
function(drovan_core_exports target map)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-exports.map)
  set(supcxx "")
  if(DROVAN_STATIC_CXX_RUNTIME)
    set(supcxx ${DROVAN_LIBSUPCXX})
  endif()
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DMAP=${map} -DOUT=${script} -DWEAK=${CMAKE_CURRENT_BINARY_DIR}/${target}-weak.list
            -DNM=${CMAKE_NM} -DSUPCXX=${supcxx} -P ${DROVAN_CMAKE_DIR}/ExportMap.cmake
    VERBATIM)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()
