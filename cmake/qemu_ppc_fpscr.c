/* Preloaded into every powerpc program that the tests run under qemu-user.
 *
 * The powerpc C library's mathematics (atan, exp, pow and the rest) saves
 * and sets the rounding mode with the floating-point status moves of Power
 * ISA 3.0 (mffscrn, mffscrni, mffsl) on every processor: older processors
 * decode them as mffs, and the library sets the rounding mode itself when
 * the processor does not claim ISA 3.0. qemu-user 7 raises an illegal
 * instruction for them on every 32-bit processor it emulates. This handler
 * does what the older processors do: the target register gets the status
 * register, and the program goes on with the next instruction. Any other
 * illegal instruction ends the program as before. */
#define _GNU_SOURCE
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <ucontext.h>

enum {
  kOpcode = 63,    /* primary opcode of the floating-point X forms */
  kMoveFrom = 583, /* extended opcode of mffs and its ISA 3.0 forms */
  kMffscrn = 22,
  kMffscrni = 23,
  kMffsl = 24
};

static void OnIllegalInstruction(int sig, siginfo_t *info, void *context) {
  ucontext_t *uc = context;
  mcontext_t *mc = uc->uc_mcontext.uc_regs;
  uint32_t insn = *(const uint32_t *)mc->gregs[PT_NIP];
  unsigned form = (insn >> 16) & 0x1f;
  (void)info;
  if ((insn >> 26) == kOpcode && ((insn >> 1) & 0x3ff) == kMoveFrom &&
      (form == kMffscrn || form == kMffscrni || form == kMffsl)) {
    mc->fpregs.fpregs[(insn >> 21) & 0x1f] = mc->fpregs.fpscr;
    mc->gregs[PT_NIP] += 4;
    return;
  }
  signal(sig, SIG_DFL); /* the instruction runs again and ends the program */
}

__attribute__((constructor)) static void InstallHandler(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = OnIllegalInstruction;
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGILL, &action, NULL);
}
