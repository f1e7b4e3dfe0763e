// The drawing libraries as the core sees them. Each function of
// drawfuncs.h is defined here under its own name, hidden inside the core,
// as a jump through a slot of its own. The slots start empty: the first
// call of any of the functions opens the module (libdvdraw.so), fills every
// slot from its table and goes on into the function called. So a program
// that never draws loads neither cairo nor what lies under it, and once the
// module is open a call costs one indirect jump.
//
// The jumps are written in assembly so that one definition serves every
// signature: arguments and the variadic register count pass through
// untouched.
#include "draw/drawfuncs.h"
#include "draw/drawmodule.h"
#include "module/module.h"

#include <cstdio>
#include <cstdlib>

#if !defined(__x86_64__)
#error "the drawing forwarder is written for x86-64"
#endif

namespace {

// Opens the module and fills the slots; ends the process when it cannot,
// since a call that has begun cannot be answered without its library.
void fillSlots(void **slots, unsigned count) {
  auto *table = static_cast<const dvdraw::ModuleTable *>(dvmodule::open("libdvdraw.so", "dvdrawModule"));
  if (table && table->count != count) {
    std::fprintf(stderr, "drovan: libdvdraw.so has %u drawing functions, the core %u\n", table->count, count);
    table = nullptr;
  }
  if (!table) {
    std::fprintf(stderr, "drovan: fatal: the drawing libraries are not available\n");
    std::fflush(nullptr);
    std::_Exit(1);
  }
  for (unsigned i = 0; i < count; ++i)
    slots[i] = const_cast<void *>(table->functions[i]);
}

#define DVDRAW_ONE(name) +1
constexpr unsigned kCount = 0 DVDRAW_FUNCTIONS(DVDRAW_ONE);
#undef DVDRAW_ONE

} // namespace

extern "C" {

// The slots, in the order of drawfuncs.h (defined below).
__attribute__((visibility("hidden"))) extern void *dvdrawSlots[];

// Called by dvdrawBind with every argument register saved; the first
// caller opens the module, any other waits for it.
__attribute__((visibility("hidden"))) void dvdrawLoad() noexcept {
  static const bool filled = (fillSlots(dvdrawSlots, kCount), true);
  (void)filled;
}

} // extern "C"

// A forwarder: %r11 holds its slot, and the jump goes to the function or,
// while the slot is empty, to dvdrawBind.
#define DVDRAW_FORWARDER(name)                                                                               \
  ".globl " #name "\n"                                                                                       \
  ".hidden " #name "\n"                                                                                      \
  ".type " #name ", @function\n"                                                                             \
  ".p2align 3\n" #name ":\n"                                                                                 \
  "  leaq dvdrawSlot_" #name "(%rip), %r11\n"                                                                \
  "  cmpq $0, (%r11)\n"                                                                                      \
  "  je dvdrawBind\n"                                                                                        \
  "  jmp *(%r11)\n"                                                                                          \
  ".size " #name ", .-" #name "\n"

#define DVDRAW_SLOT(name)                                                                                    \
  "dvdrawSlot_" #name ":\n"                                                                                  \
  "  .zero 8\n"

// dvdrawBind keeps the argument registers (six integer, eight vector, and
// %rax, the vector count of a variadic call) and the slot across
// dvdrawLoad, then jumps through the slot, now filled. Entered by a jump
// from a forwarder, its stack is as the caller's call left it; eight pushes
// and 136 bytes align it for the call.
asm(".pushsection .text.dvdraw_forwarders, \"ax\", @progbits\n"
    ".p2align 4\n"
    ".type dvdrawBind, @function\n"
    "dvdrawBind:\n"
    "  pushq %rdi\n"
    "  pushq %rsi\n"
    "  pushq %rdx\n"
    "  pushq %rcx\n"
    "  pushq %r8\n"
    "  pushq %r9\n"
    "  pushq %rax\n"
    "  pushq %r11\n"
    "  subq $136, %rsp\n"
    "  movdqu %xmm0, 0(%rsp)\n"
    "  movdqu %xmm1, 16(%rsp)\n"
    "  movdqu %xmm2, 32(%rsp)\n"
    "  movdqu %xmm3, 48(%rsp)\n"
    "  movdqu %xmm4, 64(%rsp)\n"
    "  movdqu %xmm5, 80(%rsp)\n"
    "  movdqu %xmm6, 96(%rsp)\n"
    "  movdqu %xmm7, 112(%rsp)\n"
    "  call dvdrawLoad\n"
    "  movdqu 0(%rsp), %xmm0\n"
    "  movdqu 16(%rsp), %xmm1\n"
    "  movdqu 32(%rsp), %xmm2\n"
    "  movdqu 48(%rsp), %xmm3\n"
    "  movdqu 64(%rsp), %xmm4\n"
    "  movdqu 80(%rsp), %xmm5\n"
    "  movdqu 96(%rsp), %xmm6\n"
    "  movdqu 112(%rsp), %xmm7\n"
    "  addq $136, %rsp\n"
    "  popq %r11\n"
    "  popq %rax\n"
    "  popq %r9\n"
    "  popq %r8\n"
    "  popq %rcx\n"
    "  popq %rdx\n"
    "  popq %rsi\n"
    "  popq %rdi\n"
    "  jmp *(%r11)\n"
    ".size dvdrawBind, .-dvdrawBind\n" DVDRAW_FUNCTIONS(
        DVDRAW_FORWARDER) ".popsection\n"
                          ".pushsection .bss.dvdraw_slots, \"aw\", @nobits\n"
                          ".p2align 3\n"
                          ".globl dvdrawSlots\n"
                          ".hidden dvdrawSlots\n"
                          "dvdrawSlots:\n" DVDRAW_FUNCTIONS(DVDRAW_SLOT) ".popsection\n");
