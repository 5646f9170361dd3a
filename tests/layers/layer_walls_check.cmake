# The walls between libraries, shown on a small copy (tiny/) built with the
# project's own helpers, so it runs in seconds:
#   - a file of pdv_common including "sales/…" stops the compile with the rule
#     and the owning library, and so does a header the sales library would see
#     only through a PRIVATE link of the voucher library, while the includes the
#     links allow compile;
#   - pdv_stock linking pdv_voucher, declared after it, stops the configure,
#     whether the link is written at the declaration or later.
#
#   cmake -DPDV_CMAKE_DIR=<repo>/cmake -DTINY_SOURCE=<this folder>/tiny
#         -DTINY_BINARY=<scratch folder> -DTINY_GENERATOR=Ninja -DTINY_CXX=<compiler>
#         -P layer_walls_check.cmake

foreach(_v PDV_CMAKE_DIR TINY_SOURCE TINY_BINARY TINY_GENERATOR TINY_CXX)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "layer_walls_check.cmake needs -D${_v}=…")
  endif()
endforeach()

file(REMOVE_RECURSE "${TINY_BINARY}")

function(_tiny_configure link_up out_rc out_text)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${TINY_SOURCE}" -B "${TINY_BINARY}" -G "${TINY_GENERATOR}"
            "-DCMAKE_CXX_COMPILER=${TINY_CXX}" "-DPDV_CMAKE_DIR=${PDV_CMAKE_DIR}" "-DTINY_LINK_UP=${link_up}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  set(${out_rc} "${_rc}" PARENT_SCOPE)
  set(${out_text} "${_out}" PARENT_SCOPE)
endfunction()

function(_tiny_expect text regex what)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${what}: the output does not match \"${regex}\":\n${text}")
  endif()
endfunction()

# The includes.
_tiny_configure("" _rc _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "The small copy does not configure without a link that goes up:\n${_out}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${TINY_BINARY}" -- -k 0
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(_rc EQUAL 0)
  message(FATAL_ERROR "The small copy built although two of its files include headers they may not see:\n${_out}")
endif()
_tiny_expect("${_out}"
  "common/comun\\.cpp:[0-9]+:[^\n]*\n[^\n]*#error \"Library walls: sales/venta_chica\\.h belongs to pdv_sales, which this library does not link\\. A library includes only its own headers and those of the libraries it links"
  "pdv_common including a sales header")
_tiny_expect("${_out}"
  "sales/busqueda_privada\\.cpp:[0-9]+:[^\n]*\n[^\n]*#error \"Library walls: lookup/busqueda\\.h belongs to pdv_lookup, which this library does not link"
  "pdv_sales including a header of a PRIVATE link of the voucher library")
string(REGEX MATCHALL " error: " _errors "${_out}")
list(LENGTH _errors _n)
if(NOT _n EQUAL 2)
  message(FATAL_ERROR "Expected the two refused includes and no other error, got ${_n}:\n${_out}")
endif()
foreach(_allowed sales/venta_chica voucher/comprobante_chico stock/stock_chico lookup/busqueda)
  file(GLOB _obj "${TINY_BINARY}/src/CMakeFiles/*.dir/${_allowed}.cpp.o")
  if(NOT _obj)
    message(FATAL_ERROR "${_allowed}.cpp, whose includes its links allow, did not compile:\n${_out}")
  endif()
endforeach()

# The links.
foreach(_where AFTER AT_DECLARATION)
  _tiny_configure(${_where} _rc _out)
  if(_rc EQUAL 0)
    message(FATAL_ERROR "The small copy configured with pdv_stock linking pdv_voucher (${_where}):\n${_out}")
  endif()
  # CMake wraps a configure error's text at word boundaries.
  string(REGEX REPLACE "[ \n]+" " " _out "${_out}")
  _tiny_expect("${_out}"
    "Layer check: pdv_stock links pdv_voucher, which is (declared after|not declared before) it\\. A library links only the libraries declared before it"
    "pdv_stock linking pdv_voucher (${_where})")
endforeach()
