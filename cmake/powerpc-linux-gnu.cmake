# 32-bit big-endian powerpc, run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/powerpc-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc -L /usr/powerpc-linux-gnu)
# pkg-config looks only in the target's library folders, so that nothing of
# the build machine is found (cairo, for one, is then left out unless the
# target has it).
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/powerpc-linux-gnu/pkgconfig:/usr/powerpc-linux-gnu/lib/pkgconfig:/usr/powerpc-linux-gnu/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
