# Every source file belongs to one of two libraries:
#   tkcore - the portable core, built for both builds
#   tkwin  - the Windows-only layers (toolkit, controls, windows, program)
# A folder's CMakeLists.txt says which of its files go where; new files are
# picked up by the glob, so adding a unit to a folder needs no edit here.
#
#   tk_folder(PORTABLE_ALL)                   every .cpp is portable
#   tk_folder(WINDOWS_ALL)                    every .cpp is Windows-only
#   tk_folder(WINDOWS_ONLY uA uB)             portable except uA, uB
#   tk_folder(PORTABLE_ONLY uA uB)            Windows-only except uA, uB
function(tk_folder)
  cmake_parse_arguments(A "PORTABLE_ALL;WINDOWS_ALL" "" "WINDOWS_ONLY;PORTABLE_ONLY" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(f IN LISTS files)
    get_filename_component(unit "${f}" NAME_WE)
    if(A_PORTABLE_ALL)
      set(portable ON)
    elseif(A_WINDOWS_ALL)
      set(portable OFF)
    elseif(DEFINED A_WINDOWS_ONLY)
      if(unit IN_LIST A_WINDOWS_ONLY)
        set(portable OFF)
      else()
        set(portable ON)
      endif()
    elseif(DEFINED A_PORTABLE_ONLY)
      if(unit IN_LIST A_PORTABLE_ONLY)
        set(portable ON)
      else()
        set(portable OFF)
      endif()
    else()
      message(FATAL_ERROR "tk_folder: say which files are portable")
    endif()
    if(portable)
      set_property(GLOBAL APPEND PROPERTY TK_CORE_SOURCES "${f}")
    else()
      set_property(GLOBAL APPEND PROPERTY TK_WIN_SOURCES "${f}")
    endif()
  endforeach()
endfunction()
