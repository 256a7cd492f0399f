# Every powerpc program run under qemu-user preloads cmake/qemu_ppc_fpscr.c,
# which stands in for the floating-point status moves that qemu-user 7 does
# not know and the powerpc C library's mathematics uses (see that file).
# Built when the tree is configured, so that it exists before the first
# program runs (GoogleTest lists a suite's tests right after linking it).
set(RORAR_QEMU_PRELOAD ${PROJECT_BINARY_DIR}/qemu_ppc_fpscr.so)
execute_process(
  COMMAND ${CMAKE_C_COMPILER} -O2 -shared -fPIC -o ${RORAR_QEMU_PRELOAD}
          ${CMAKE_CURRENT_LIST_DIR}/qemu_ppc_fpscr.c
  RESULT_VARIABLE rorar_qemu_preload_result)
if(NOT rorar_qemu_preload_result EQUAL 0)
  message(FATAL_ERROR "could not build ${RORAR_QEMU_PRELOAD}")
endif()
list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_PRELOAD=${RORAR_QEMU_PRELOAD})
