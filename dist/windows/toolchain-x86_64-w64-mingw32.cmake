# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers.
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=dist/windows/toolchain-x86_64-w64-mingw32.cmake
# The -posix compilers: GCC's default win32 thread model has no std::thread
# or std::mutex. Allegro, libxmp and GoogleTest come from the static prefix
# scripts/windows_deps.sh builds (build-windows/deps beside this clone
# unless SKARN_WINDOWS_DEPS names another), and pkg-config looks there only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SKARN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SKARN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SKARN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SKARN_MINGW}-windres)
set(CMAKE_AR ${SKARN_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${SKARN_MINGW}-ranlib CACHE FILEPATH "")

if(NOT SKARN_WINDOWS_DEPS)
  if(DEFINED ENV{SKARN_WINDOWS_DEPS})
    set(SKARN_WINDOWS_DEPS $ENV{SKARN_WINDOWS_DEPS})
  else()
    get_filename_component(SKARN_WINDOWS_DEPS
      "${CMAKE_CURRENT_LIST_DIR}/../../build-windows/deps" ABSOLUTE)
  endif()
endif()
set(SKARN_WINDOWS_DEPS ${SKARN_WINDOWS_DEPS} CACHE PATH
  "Prefix of the static Windows builds of Allegro, libxmp and GoogleTest")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKARN_WINDOWS_DEPS)

# Every program self-contained (the C++ runtime and winpthreads linked in:
# only DLLs every Windows has), and no link time in its header, so that two
# builds of one commit give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_FIND_ROOT_PATH /usr/${SKARN_MINGW} ${SKARN_WINDOWS_DEPS})
# Every program self-contained (the C++ runtime and winpthreads linked in:
# only DLLs every Windows has), and no link time in its header, so that two
# builds of one commit give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Every program self-contained (the C++ runtime and winpthreads linked in:
# only DLLs every Windows has), and no link time in its header, so that two
# builds of one commit give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# Every program self-contained (the C++ runtime and winpthreads linked in:
# only DLLs every Windows has), and no link time in its header, so that two
# builds of one commit give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Every program self-contained (the C++ runtime and winpthreads linked in:
# only DLLs every Windows has), and no link time in its header, so that two
# builds of one commit give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's pkg-config, reading only the prefix's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} ${SKARN_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# ctest runs the Windows programs under Wine; Wine hands their exit status on.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
