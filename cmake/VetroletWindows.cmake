# The Windows build (cmake/mingw-w64.cmake), included by the top CMakeLists in place of the Linux
# one. It holds what is written for Windows so far: the engine's names (the path type and the
# Windows-1251 texts), the file seam (descriptors over handles, what the system says about names,
# the atomic write) and the settings store in the registry as a library, and their tests, which
# scripts/windows-test runs under Wine.
add_library(vetrolet_options INTERFACE)
target_compile_options(vetrolet_options INTERFACE -Wall -Wextra -Wpedantic
  $<$<CONFIG:Debug>:-Werror>
  # g++ 12 at -O2 takes std::string concatenation for overlapping copies (its bug 105329).
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  $<$<CONFIG:Release>:-O2 -ffunction-sections -fdata-sections>)
target_link_options(vetrolet_options INTERFACE $<$<CONFIG:Release>:LINKER:--gc-sections>)

add_library(vetrolet_platform STATIC
  ${PROJECT_SOURCE_DIR}/src/platform/path.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/cp1251.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/file_system.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/file_system_windows.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/file_info.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/atomic_write.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/settings_store_registry.cpp)
target_include_directories(vetrolet_platform PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vetrolet_platform PUBLIC vetrolet_options advapi32 bcrypt)

add_subdirectory(tests/windows)
