# Cross-compiling for 64-bit Windows with Debian's mingw-w64: one static .exe that needs no DLL
# beside it. The posix thread model, since the engine uses std::thread.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# 64-bit file offsets for the C library's stat and seek (a 4-byte st_size otherwise); the wide
# (UTF-16) forms of the Win32 calls.
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -DUNICODE -D_UNICODE")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets CMake run what it builds (try_run, tests) through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
