# The distribution folder <build>/dist as users unpack it (the program beside
# the files of the source folder dist/) and its package.
#
# The program is shipped stripped. Its symbols stay beside it in
# <name>.debug, which the program names through a debug link, so a crash
# address can still be read: `addr2line -f -e dist/Typekeeper.exe ADDRESS`
# with the MinGW binutils of the target finds them.
#
# The package is <name>.zip for the 64-bit product and <name>-x86.zip for the
# 32-bit build. It lists its entries, so the symbols and whatever a run of
# the program left in dist/ stay out of it.
function(tk_distribution target)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "No objcopy of the target was found: it strips ${target} and keeps its symbols")
  endif()
  set(dist "${CMAKE_BINARY_DIR}/dist")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dist}")

  set(program "$<TARGET_FILE:${target}>")
  set(symbols "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.debug")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "${program}" "${symbols}"
    COMMAND "${CMAKE_OBJCOPY}" --strip-all "--add-gnu-debuglink=${symbols}" "${program}"
    COMMENT "Stripping ${target}; its symbols go to ${target}.debug"
    VERBATIM)

  # The buttons' click sounds are made by the build, not kept as files.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_target(dist_files ALL
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/dist" "${dist}"
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/make-click-sounds.py" "${dist}/Sounds"
    COMMENT "Copying the distribution files, making the click sounds")

  file(GLOB shipped CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/dist" "${PROJECT_SOURCE_DIR}/dist/*")
  list(APPEND shipped Sounds)
  set(package "${CMAKE_BINARY_DIR}/${target}.zip")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(package "${CMAKE_BINARY_DIR}/${target}-x86.zip")
  endif()
  add_custom_target(package
    COMMAND "${CMAKE_COMMAND}" -E rm -f "${package}"
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${package}" --format=zip "$<TARGET_FILE_NAME:${target}>" ${shipped}
    WORKING_DIRECTORY "${dist}"
    DEPENDS ${target} dist_files
    COMMENT "Packing ${package}"
    VERBATIM)
endfunction()
