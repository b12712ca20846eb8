# Every source file belongs to one of two libraries:
#   tkcore - the portable core, built for both builds
#   tkwin  - the Windows-only layers (toolkit, kit, windows, program)
# A folder is one layer and is either wholly portable or wholly Windows-only;
# its CMakeLists.txt says which. New files are picked up by the glob, so adding
# a unit to a folder needs no edit here.
#
#   tk_folder(PORTABLE_ALL)   every .cpp is portable
#   tk_folder(WINDOWS_ALL)    every .cpp is Windows-only
function(tk_folder kind)
  file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(kind STREQUAL "PORTABLE_ALL")
    set_property(GLOBAL APPEND PROPERTY TK_CORE_SOURCES ${files})
  elseif(kind STREQUAL "WINDOWS_ALL")
    set_property(GLOBAL APPEND PROPERTY TK_WIN_SOURCES ${files})
  else()
    message(FATAL_ERROR "tk_folder: PORTABLE_ALL or WINDOWS_ALL, not ${kind}")
  endif()
endfunction()
