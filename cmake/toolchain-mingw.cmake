# Cross build for Windows with MinGW-w64 (posix threads for std::thread).
# TK_ARCH is x86_64 for the product, whose tests run under 64-bit Wine, or
# i686 for the 32-bit Windows build (see docs/building.md).
if(NOT TK_ARCH)
  set(TK_ARCH x86_64)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TK_ARCH})
set(TK_MINGW ${TK_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${TK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TK_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Windows programs built here run through Wine, in a prefix inside the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
