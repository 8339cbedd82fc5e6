// Large libraries that only some games need (FFmpeg's demuxers and decoders,
// librsvg, Assimp, libcurl) or that a game needs only after its window is
// there (FFmpeg's sample converter), bound at the first call of one of their
// functions instead of at the start. Each of them pulls in dozens of further
// libraries; linked, they would all be loaded before main and sit in the
// global scope, through which every later symbol lookup goes, the GL
// driver's included, so that the first frame would wait for them.
//
// A group names the library (its soname, loaded with local scope: its
// symbols never become the process's) and lists the functions the player
// calls, which the group then defines: each is a jump through a slot that
// first leads to the binder, which loads the library, finds the function,
// puts it into the slot and goes on into it with the caller's arguments, so
// the callers and their headers stay the library's own. A library that cannot
// be loaded ends the player with one line, as the system loader would have at
// the start.
//
//   CORV_LAZY_LIBRARY(ffmpeg, "libavformat.so.59");
//   CORV_LAZY_FUNCTION(ffmpeg, avformat_open_input);
//
// The jumps are x86-64 System V code (CORV_LAZY_BINDING is 1 there); on other
// targets the libraries are linked as usual and the macros define nothing.
#pragma once

#if defined(__x86_64__) && defined(__linux__) && !defined(CORV_LINK_LAZY_LIBRARIES)
#define CORV_LAZY_BINDING 1
#else
#define CORV_LAZY_BINDING 0
#endif

// One library of a group; the handle is set once, by the first binding.
struct TLazyLibrary {
  const char* soname;
  void* handle;
};

// The binder's work: loads the group's library if it is not loaded yet, finds
// name in it, stores it into *slot and hands it back. Never returns when the
// library or the function is missing.
extern "C" void* CorvBindLazySymbol(TLazyLibrary* library, const char* name, void** slot);

// Loads the group's library ahead of its first call, on the caller's thread,
// so that the first call only looks up its function. A library that cannot
// be loaded is left to that call, which says why.
void PreloadLazyLibrary(TLazyLibrary* library);

#if CORV_LAZY_BINDING

// The binder of a group: the argument registers (and al, the count of vector
// arguments of a variadic call) are kept around CorvBindLazySymbol; r10 holds
// the function's name and r11 its slot. The stack is 16-byte aligned at the
// call: 8 (return address) + 7 pushes + 128 bytes of vector registers.
#define CORV_LAZY_LIBRARY(group, soname)                                                                \
  extern "C" __attribute__((visibility("hidden"))) TLazyLibrary corv_lazy_library_##group;              \
  TLazyLibrary corv_lazy_library_##group{soname, nullptr};                                              \
  asm(".pushsection .text\n"                                                                           \
      ".p2align 4\n"                                                                                    \
      "corv_lazy_binder_" #group ":\n"                                                                  \
      "  pushq %rdi\n  pushq %rsi\n  pushq %rdx\n  pushq %rcx\n  pushq %r8\n  pushq %r9\n  pushq %rax\n" \
      "  subq $128, %rsp\n"                                                                             \
      "  movdqu %xmm0, 0(%rsp)\n  movdqu %xmm1, 16(%rsp)\n  movdqu %xmm2, 32(%rsp)\n"                   \
      "  movdqu %xmm3, 48(%rsp)\n  movdqu %xmm4, 64(%rsp)\n  movdqu %xmm5, 80(%rsp)\n"                  \
      "  movdqu %xmm6, 96(%rsp)\n  movdqu %xmm7, 112(%rsp)\n"                                           \
      "  leaq corv_lazy_library_" #group "(%rip), %rdi\n"                                               \
      "  movq %r10, %rsi\n"                                                                             \
      "  movq %r11, %rdx\n"                                                                             \
      "  call CorvBindLazySymbol@PLT\n"                                                                 \
      "  movq %rax, %r11\n"                                                                             \
      "  movdqu 0(%rsp), %xmm0\n  movdqu 16(%rsp), %xmm1\n  movdqu 32(%rsp), %xmm2\n"                   \
      "  movdqu 48(%rsp), %xmm3\n  movdqu 64(%rsp), %xmm4\n  movdqu 80(%rsp), %xmm5\n"                  \
      "  movdqu 96(%rsp), %xmm6\n  movdqu 112(%rsp), %xmm7\n"                                           \
      "  addq $128, %rsp\n"                                                                             \
      "  popq %rax\n  popq %r9\n  popq %r8\n  popq %rcx\n  popq %rdx\n  popq %rsi\n  popq %rdi\n"       \
      "  jmp *%r11\n"                                                                                   \
      ".popsection\n")

// The function itself (hidden: the player's code calls it, the libraries
// loaded later never see it), its slot and its name.
#define CORV_LAZY_FUNCTION(group, function)                       \
  asm(".pushsection .data\n"                                      \
      ".p2align 3\n"                                              \
      "corv_lazy_slot_" #function ":\n"                           \
      "  .quad corv_lazy_bind_" #function "\n"                    \
      ".popsection\n"                                             \
      ".pushsection .rodata\n"                                    \
      "corv_lazy_name_" #function ":\n"                           \
      "  .asciz \"" #function "\"\n"                              \
      ".popsection\n"                                             \
      ".pushsection .text\n"                                      \
      ".p2align 4\n"                                              \
      ".globl " #function "\n"                                    \
      ".hidden " #function "\n"                                   \
      ".type " #function ", @function\n" #function ":\n"          \
      "  jmp *corv_lazy_slot_" #function "(%rip)\n"               \
      "corv_lazy_bind_" #function ":\n"                           \
      "  leaq corv_lazy_name_" #function "(%rip), %r10\n"         \
      "  leaq corv_lazy_slot_" #function "(%rip), %r11\n"         \
      "  jmp corv_lazy_binder_" #group "\n"                       \
      ".size " #function ", . - " #function "\n"                 \
      ".popsection\n")

#else

#define CORV_LAZY_LIBRARY(group, soname) static_assert(true, "")
#define CORV_LAZY_FUNCTION(group, function) static_assert(true, "")

#endif
