# The web build's toolchain: emscripten's own platform file (compilers, sysroot), with what its
# defaults get wrong here put right. Its emulator (node --experimental-wasm-threads) is refused by
# Debian 12's node and nothing of ours runs under node anyway, and its em++ needs Debian's node
# modules (acorn) even when another node comes first on PATH. The top CMakeLists.txt takes the
# web branch when EMSCRIPTEN is set.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE HM_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE HM_EM_CONFIG_RESULT)
if(NOT HM_EM_CONFIG_RESULT EQUAL 0 OR NOT EXISTS "${HM_EMSCRIPTEN_ROOT}")
    message(FATAL_ERROR "em-config was not found: install emscripten (scripts/install-deps)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "")
include("${HM_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
