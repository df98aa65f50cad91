# Cross-compiles to WebAssembly with Emscripten: the copy in $EMSDK or
# $EMSCRIPTEN when set, else Debian's package (/usr/share/emscripten).
# Emscripten's JavaScript optimiser needs acorn, which Debian keeps in
# /usr/share/nodejs; every compiler and linker call gets that NODE_PATH.
set(_tellarune_emscripten_candidates)
if(DEFINED ENV{EMSCRIPTEN})
  list(APPEND _tellarune_emscripten_candidates "$ENV{EMSCRIPTEN}")
endif()
if(DEFINED ENV{EMSDK})
  list(APPEND _tellarune_emscripten_candidates "$ENV{EMSDK}/upstream/emscripten")
endif()
list(APPEND _tellarune_emscripten_candidates /usr/share/emscripten /usr/lib/emscripten)

foreach(_candidate IN LISTS _tellarune_emscripten_candidates)
  if(EXISTS "${_candidate}/cmake/Modules/Platform/Emscripten.cmake")
    set(TELLARUNE_EMSCRIPTEN_ROOT "${_candidate}")
    break()
  endif()
endforeach()
if(NOT TELLARUNE_EMSCRIPTEN_ROOT)
  message(FATAL_ERROR "Emscripten not found: install Debian's emscripten package (scripts/setup.sh)")
endif()

set(EMSCRIPTEN_ROOT_PATH "${TELLARUNE_EMSCRIPTEN_ROOT}")
include("${TELLARUNE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

set(TELLARUNE_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where node finds acorn for emcc")
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=${TELLARUNE_NODE_PATH})
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${TELLARUNE_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${TELLARUNE_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${TELLARUNE_NODE_PATH})
