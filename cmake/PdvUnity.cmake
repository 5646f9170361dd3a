# Unity builds: each library and test program compiles its .cpp files eight at a
# time as one unit, so Qt, the standard library, GoogleTest and the project's
# headers are parsed, and their inline code optimised, once per eight files
# instead of once per file. On a two-core machine this is most of the build.
#
# Files of one unit share one anonymous namespace, so two files of a library that
# each define a file-local helper of the same name cannot go together. Such files
# are compiled apart (the list below) until their helpers are named apart; a new
# clash shows as a "redefinition" error naming both files. -DPDV_UNITY=OFF
# compiles every file alone, to check that each includes what it uses.

option(PDV_UNITY "Compile the files of each library and test program in groups" ON)
set(PDV_UNITY_BATCH 8 CACHE STRING "Files compiled together in one unit")
if(PDV_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${PDV_UNITY_BATCH})
endif()
# A static library's files need only the headers of the libraries it uses, not
# the libraries themselves: let them compile before those are archived.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

# Libraries whose files still repeat each other's helper names too often to group
# (none now: the sales libraries share their small text helpers in sales/textos_venta.h).
set(_pdv_unity_apart_targets)

# Files (from the repository root) whose file-local names clash with a neighbour's
# (none now: every library and test program is grouped whole; what its files share
# sits in a header, what differs has a name of its own). A new clash shows as a
# "redefinition" (or "ambiguous") error naming both files; name the helpers apart
# or share them rather than adding the file here.
set(_pdv_unity_apart_files)

# Called once every target is defined (source properties are kept per folder,
# so they are set in each folder that defines targets).
function(pdv_unity_apart)
  if(NOT PDV_UNITY)
    return()
  endif()
  foreach(_t IN LISTS _pdv_unity_apart_targets)
    if(TARGET ${_t})
      set_target_properties(${_t} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
  set(_files)
  foreach(_f IN LISTS _pdv_unity_apart_files)
    if(EXISTS "${PROJECT_SOURCE_DIR}/${_f}")
      list(APPEND _files "${PROJECT_SOURCE_DIR}/${_f}")
    endif()
  endforeach()
  set(_dirs "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/src/platform/db" "${PROJECT_SOURCE_DIR}/src/app")
  if(PDV_BUILD_TESTS)
    list(APPEND _dirs "${PROJECT_SOURCE_DIR}/tests")
  endif()
  set_source_files_properties(${_files} DIRECTORY ${_dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
