# Cross build for 64-bit ARM Linux. Debian's g++-aarch64-linux-gnu cannot be
# installed beside g++-multilib, which the 32-bit build needs, so clang
# compiles, with the arm64 cross packages' C library, libstdc++ and binutils.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_zorva_triplet aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${_zorva_triplet})
set(CMAKE_STRIP ${_zorva_triplet}-strip)
set(CMAKE_OBJCOPY ${_zorva_triplet}-objcopy)
set(CMAKE_AR ${_zorva_triplet}-ar)
set(CMAKE_RANLIB ${_zorva_triplet}-ranlib)
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/clang-full-lto.cmake)

# The tests run the programs under user-mode emulation.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)

set(CMAKE_FIND_ROOT_PATH /usr/${_zorva_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
