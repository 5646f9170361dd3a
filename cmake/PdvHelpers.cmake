# One library per source folder, its .cpp files collected by glob so that a new
# file needs no edit of a shared list. CONFIGURE_DEPENDS re-globs on each build.
function(pdv_folder_library target folder)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()
