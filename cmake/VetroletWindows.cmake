# The Windows build (cmake/mingw-w64.cmake), included by the top CMakeLists in place of the Linux
# one: the engine's libraries (the same folders and files as on Linux, less what stands in for
# Windows there), the command-line tool, the engine's tests, which scripts/windows-test runs under
# Wine, and the engine weighed as the installer would link it.
# Optimised for size: the installer's one .exe holds the engine and the window within the package
# offset, and the engine's work waits on the disk. The engine weighs about 690 KB so, against
# about 1 MB at -O2.
add_library(vetrolet_options INTERFACE)
target_compile_options(vetrolet_options INTERFACE -Wall -Wextra -Wpedantic
  $<$<CONFIG:Debug>:-Werror>
  # g++ 12 takes std::string concatenation for overlapping copies (its bug 105329).
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  $<$<CONFIG:Release>:-Os -ffunction-sections -fdata-sections>)
# Stripped as they are linked: the programs are shipped as built.
target_link_options(vetrolet_options INTERFACE $<$<CONFIG:Release>:LINKER:--gc-sections -s>)

# Length of the installer stub: the package of an installer starts here.
set(VETROLET_PACKAGE_OFFSET 1521152)
set(VETROLET_GUI OFF)

include(VetroletLibrary)
add_subdirectory(src/platform)
add_subdirectory(src/package)
add_subdirectory(src/game)
add_subdirectory(src/install)
# The drawing seam and its GDI+ painter (the skin's pictures are drawn through them).
add_subdirectory(src/canvas)
add_subdirectory(src/canvas/gdiplus)
add_subdirectory(src/skin)
add_subdirectory(src/window_logic)
add_subdirectory(src/window_win32)
# The installer program; its build fails when it no longer fits in front of the package offset.
add_subdirectory(src/app_win32)
add_subdirectory(tools)
add_subdirectory(tests/windows)
add_subdirectory(tests/window_win32)

# The engine as the installer links it, stripped, against the installer's limit, alone and with
# the skin drawn through GDI+: what is left is the window's budget.
add_executable(engine_weight WIN32 ${PROJECT_SOURCE_DIR}/bench/windows/engine_weight.cpp)
add_executable(skin_weight WIN32 ${PROJECT_SOURCE_DIR}/bench/windows/engine_weight.cpp)
target_compile_definitions(skin_weight PRIVATE VETROLET_WEIGH_SKIN)
target_link_libraries(skin_weight PRIVATE vetrolet_skin)
set(engine_weight_what "The Windows engine")
set(skin_weight_what "The Windows engine with the skin")
foreach(weighed engine_weight skin_weight)
  target_link_options(${weighed} PRIVATE -municode)
  target_link_libraries(${weighed} PRIVATE vetrolet_install vetrolet_game vetrolet_package vetrolet_platform)
  add_custom_command(TARGET ${weighed} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${weighed}> -DSTRIP=${CMAKE_STRIP} "-DWHAT=${${weighed}_what}"
            -DLIMIT=${VETROLET_PACKAGE_OFFSET} -P ${PROJECT_SOURCE_DIR}/cmake/ProgramWeight.cmake
    VERBATIM)
endforeach()
