# One library per source folder, its .cpp files collected by glob so that a new
# file needs no edit of a shared list. CONFIGURE_DEPENDS re-globs on each build.
#
#   pdv_engine_library(<target> <folder> [PUBLIC libs…] [PRIVATE libs…])
#   pdv_forms_library(<target> <folder> [PUBLIC libs…] [PRIVATE libs…])
#
# Engine libraries compute; they never see Qt Widgets. Their sources are
# compiled with a guard folder ahead of Qt's own headers, so an include of a
# widget header fails to compile there, and the layer check below refuses an
# engine library that links Qt Widgets, directly or through another library.
# A folder that does not exist (a subsystem not written yet) defines nothing.

set(PDV_ENGINE_LIBRARIES "" CACHE INTERNAL "")
set(PDV_FORMS_LIBRARIES "" CACHE INTERNAL "")
set_property(GLOBAL PROPERTY PDV_LIBRARY_ORDER "")
set_property(GLOBAL PROPERTY PDV_WALLS_REFUSED_FILES "")
set(_PDV_HELPERS_DIR "${CMAKE_CURRENT_LIST_DIR}")

# ---------------------------------------------------------------------------
# The walls at the include. A library does not see the whole of src/: each one
# gets an include folder of its own, staged here at configure time, holding one
# forwarding header for each of its headers at the same "sales/…" path (the
# forwarder includes the real file by its absolute path, so diagnostics and
# debug information name the file in src/). That folder is a PUBLIC include
# directory of the library, so a library sees its own headers and those of the
# libraries it links, directly or through their PUBLIC links, and nothing else.
#
# Every header of the project also has a refusing stand-in in one folder that
# comes last on each library's include path (-idirafter): an include that no
# linked library provides lands there and stops the compile with the rule and
# the library the header belongs to, instead of a bare "no such file".
set(PDV_WALLS_DIR "${CMAKE_BINARY_DIR}/pdv_walls")
set(_PDV_WALLS_REFUSED "${PDV_WALLS_DIR}/_refused")

# Stages the headers among target's sources (those under src/) and puts the
# library behind its wall.
function(pdv_include_walls target)
  set(_src "${PROJECT_SOURCE_DIR}/src")
  set(_root "${PDV_WALLS_DIR}/${target}")
  get_target_property(_sources ${target} SOURCES)
  set(_staged)
  foreach(_h IN LISTS _sources)
    if(NOT _h MATCHES "\\.h$")
      continue()
    endif()
    get_filename_component(_h "${_h}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH _rel "${_src}" "${_h}")
    if(_rel MATCHES "^\\.\\./")
      continue()
    endif()
    list(APPEND _staged "${_root}/${_rel}")
    # Written only when the text changes: the build tracks these files like any
    # header, so rewriting them would recompile everything after each configure.
    file(CONFIGURE OUTPUT "${_root}/${_rel}" CONTENT "#pragma once\n#include \"${_h}\"\n" @ONLY)
    file(CONFIGURE OUTPUT "${_PDV_WALLS_REFUSED}/${_rel}" CONTENT "#error \"Library walls: ${_rel} belongs to \
${target}, which this library does not link. A library includes only its own headers and those of the libraries it \
links: link ${target} if it is declared before this library, or move the header down to a library both use.\"\n" @ONLY)
    set_property(GLOBAL APPEND PROPERTY PDV_WALLS_REFUSED_FILES "${_PDV_WALLS_REFUSED}/${_rel}")
  endforeach()
  # A header moved or removed leaves its forwarder behind: take it away, so that
  # an include of the old path fails here as in a fresh clone.
  file(GLOB_RECURSE _old "${_root}/*.h")
  foreach(_f IN LISTS _old)
    if(NOT _f IN_LIST _staged)
      file(REMOVE "${_f}")
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${_root}")
  # Quoted inside SHELL: so that a build folder whose path has blanks stays one argument.
  target_compile_options(${target} PUBLIC "SHELL:-idirafter \"${_PDV_WALLS_REFUSED}\"")
endfunction()

# Refusing stand-ins of headers that no longer exist go, like stale forwarders.
function(_pdv_walls_prune)
  get_property(_keep GLOBAL PROPERTY PDV_WALLS_REFUSED_FILES)
  file(GLOB_RECURSE _old "${_PDV_WALLS_REFUSED}/*.h")
  foreach(_f IN LISTS _old)
    if(NOT _f IN_LIST _keep)
      file(REMOVE "${_f}")
    endif()
  endforeach()
endfunction()

# The order in which the system's libraries are declared is the order of what
# calls what: a library links only libraries declared before it. The layer
# check below refuses a link that goes up, wherever it was written.
function(pdv_layer_library target)
  set_property(GLOBAL APPEND PROPERTY PDV_LIBRARY_ORDER ${target})
  pdv_include_walls(${target})
endfunction()

function(_pdv_library target folder kind)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  get_filename_component(_dir "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB _srcs CONFIGURE_DEPENDS "${_dir}/*.cpp" "${_dir}/*.h")
  if(NOT _srcs)
    return()
  endif()
  add_library(${target} STATIC ${_srcs})
  foreach(_lib IN LISTS ARG_PUBLIC ARG_PRIVATE)
    if(NOT TARGET ${_lib})
      message(FATAL_ERROR "Layer check: ${target} links ${_lib}, which is not declared before it. A library links "
                          "only the libraries declared before it (what calls what goes down).")
    endif()
  endforeach()
  pdv_layer_library(${target})
  if(ARG_PUBLIC)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC})
  endif()
  if(ARG_PRIVATE)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE})
  endif()
  if(kind STREQUAL "engine")
    pdv_guard_engine_sources(${target})
    set(PDV_ENGINE_LIBRARIES ${PDV_ENGINE_LIBRARIES} ${target} CACHE INTERNAL "")
  else()
    set(PDV_FORMS_LIBRARIES ${PDV_FORMS_LIBRARIES} ${target} CACHE INTERNAL "")
  endif()
endfunction()

function(pdv_engine_library target folder)
  _pdv_library(${target} ${folder} engine ${ARGN})
endfunction()

function(pdv_forms_library target folder)
  _pdv_library(${target} ${folder} forms ${ARGN})
endfunction()

# The guard folder holds a QtWidgets/qtwidgetsglobal.h that stops the compile:
# every public Qt Widgets header includes it first, and "#include <QWidget>"
# itself finds nothing, since Qt Widgets' folder is not on the include path.
function(pdv_guard_engine_sources target)
  target_include_directories(${target} BEFORE PRIVATE ${_PDV_HELPERS_DIR}/engine_guard)
endfunction()

# ---------------------------------------------------------------------------
# The layer check, run when the build is configured (and so by the test
# command): every link of a library goes to one declared before it, the
# libraries of the project form no cycle, and no engine library reaches Qt
# Widgets. A failure names the link that goes up, the cycle or the path to Qt
# Widgets.

function(_pdv_direct_links target out)
  get_target_property(_links ${target} LINK_LIBRARIES)
  set(_result)
  if(_links)
    foreach(_l IN LISTS _links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
      if(TARGET ${_l})
        get_target_property(_alias ${_l} ALIASED_TARGET)
        if(_alias)
          set(_l ${_alias})
        endif()
        list(APPEND _result ${_l})
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES _result)
  set(${out} ${_result} PARENT_SCOPE)
endfunction()

# Depth-first walk; _pdv_state_<t> is 1 while t is on the path, 2 when done.
function(_pdv_visit target path)
  set(_state "${_pdv_state_${target}}")
  if(_state STREQUAL "2")
    return()
  endif()
  if(_state STREQUAL "1")
    list(FIND path ${target} _at)
    list(SUBLIST path ${_at} -1 _cycle)
    list(APPEND _cycle ${target})
    string(REPLACE ";" " -> " _txt "${_cycle}")
    message(FATAL_ERROR "Layer check: the libraries form a cycle: ${_txt}")
  endif()
  set(_pdv_state_${target} 1 CACHE INTERNAL "")
  list(APPEND path ${target})
  _pdv_direct_links(${target} _deps)
  foreach(_d IN LISTS _deps)
    if(_d MATCHES "^(pdv_|platform_|test_)")
      _pdv_visit(${_d} "${path}")
    endif()
  endforeach()
  set(_pdv_state_${target} 2 CACHE INTERNAL "")
endfunction()

# The path from target to Qt6::Widgets through project libraries, empty when none.
function(_pdv_path_to_widgets target out)
  set(_queue ${target})
  set(_seen ${target})
  set(_from_${target} "")
  while(_queue)
    list(POP_FRONT _queue _t)
    _pdv_direct_links(${_t} _deps)
    foreach(_d IN LISTS _deps)
      if(_d STREQUAL "Qt6::Widgets")
        set(_path ${_d} ${_t})
        set(_p ${_t})
        while(NOT "${_from_${_p}}" STREQUAL "")
          set(_p ${_from_${_p}})
          list(APPEND _path ${_p})
        endwhile()
        list(REVERSE _path)
        string(REPLACE ";" " -> " _txt "${_path}")
        set(${out} "${_txt}" PARENT_SCOPE)
        return()
      endif()
      if(_d MATCHES "^(pdv_|platform_)" AND NOT _d IN_LIST _seen)
        list(APPEND _seen ${_d})
        list(APPEND _queue ${_d})
        set(_from_${_d} ${_t})
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# A link from a library to one declared after it goes up the order: refused even
# where it makes no cycle, wherever the target_link_libraries() line was written.
function(_pdv_check_links_go_down)
  get_property(_order GLOBAL PROPERTY PDV_LIBRARY_ORDER)
  foreach(_t IN LISTS _order)
    list(FIND _order ${_t} _rank)
    get_target_property(_links ${_t} LINK_LIBRARIES)
    get_target_property(_iface ${_t} INTERFACE_LINK_LIBRARIES)
    foreach(_l IN LISTS _links _iface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
      list(FIND _order "${_l}" _lrank)
      if(_lrank GREATER _rank)
        message(FATAL_ERROR "Layer check: ${_t} links ${_l}, which is declared after it. A library links only "
                            "the libraries declared before it (what calls what goes down); where a lower library "
                            "needs a higher one's work, the program hands it in at start-up (src/app).")
      endif()
    endforeach()
  endforeach()
endfunction()

function(pdv_check_layers)
  _pdv_check_links_go_down()
  _pdv_walls_prune()
  get_property(_dirs GLOBAL PROPERTY PDV_LAYER_DIRS)
  set(_all)
  foreach(_d IN LISTS _dirs)
    get_property(_t DIRECTORY ${_d} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND _all ${_t})
  endforeach()
  list(FILTER _all INCLUDE REGEX "^(pdv_|platform_|test_)")
  foreach(_t IN LISTS _all)
    unset(_pdv_state_${_t} CACHE)
  endforeach()
  foreach(_t IN LISTS _all)
    _pdv_visit(${_t} "")
  endforeach()
  foreach(_t IN LISTS _all)
    unset(_pdv_state_${_t} CACHE)
  endforeach()
  foreach(_t IN LISTS PDV_ENGINE_LIBRARIES)
    _pdv_path_to_widgets(${_t} _path)
    if(_path)
      message(FATAL_ERROR "Layer check: the engine library ${_t} reaches Qt Widgets: ${_path}")
    endif()
  endforeach()
  list(LENGTH _all _n)
  message(STATUS "Layer check: ${_n} libraries, no cycle, every link goes down; engine libraries free of Qt Widgets")
endfunction()

# Folders whose targets the layer check walks.
function(pdv_layer_directory)
  set_property(GLOBAL APPEND PROPERTY PDV_LAYER_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
