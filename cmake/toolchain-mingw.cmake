# Cross build for Windows with MinGW-w64 (posix threads for std::thread).
# TK_ARCH is i686 for the product (32-bit Windows), x86_64 for the build whose
# tests run under 64-bit Wine (see docs/building.md).
if(NOT TK_ARCH)
  set(TK_ARCH i686)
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
