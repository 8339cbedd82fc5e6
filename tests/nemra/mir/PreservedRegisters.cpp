// The call that checks what a generated function leaves in the registers
// the System V ABI has the callee preserve (see MirFixture.h).
#include "MirFixture.h"

// rdi: the function; rsi, rdx, rcx, r8: its four arguments; r9: where its
// result goes. Returns the bits of the preserved registers it changed.
asm(R"(
  .pushsection .text
  .globl nemra_test_call_checking_preserved
  .type nemra_test_call_checking_preserved, @function
nemra_test_call_checking_preserved:
  push %rbx
  push %rbp
  push %r12
  push %r13
  push %r14
  push %r15
  push %r9
  mov %rdi, %r11
  mov %rsi, %rdi
  mov %rdx, %rsi
  mov %rcx, %rdx
  mov %r8, %rcx
  movabs $0x5a5a5a5a00000001, %rbx
  movabs $0x5a5a5a5a00000002, %rbp
  movabs $0x5a5a5a5a00000003, %r12
  movabs $0x5a5a5a5a00000004, %r13
  movabs $0x5a5a5a5a00000005, %r14
  movabs $0x5a5a5a5a00000006, %r15
  call *%r11
  mov (%rsp), %r9
  mov %rax, (%r9)
  xor %eax, %eax
  movabs $0x5a5a5a5a00000001, %rcx
  cmp %rcx, %rbx
  je 1f
  or $1, %eax
1:
  movabs $0x5a5a5a5a00000002, %rcx
  cmp %rcx, %rbp
  je 2f
  or $2, %eax
2:
  movabs $0x5a5a5a5a00000003, %rcx
  cmp %rcx, %r12
  je 3f
  or $4, %eax
3:
  movabs $0x5a5a5a5a00000004, %rcx
  cmp %rcx, %r13
  je 4f
  or $8, %eax
4:
  movabs $0x5a5a5a5a00000005, %rcx
  cmp %rcx, %r14
  je 5f
  or $16, %eax
5:
  movabs $0x5a5a5a5a00000006, %rcx
  cmp %rcx, %r15
  je 6f
  or $32, %eax
6:
  add $8, %rsp
  pop %r15
  pop %r14
  pop %r13
  pop %r12
  pop %rbp
  pop %rbx
  ret
  .size nemra_test_call_checking_preserved, .-nemra_test_call_checking_preserved
  .popsection
)");
