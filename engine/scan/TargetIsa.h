// Code between QUORVEL_TARGET_BEGIN("isa") and QUORVEL_TARGET_END is built
// for that instruction set, and is only called where the processor has it.
// The system's headers go before the begin, so that none of their inline
// code is built for the set and taken for every caller by the linker.
#pragma once

#define QUORVEL_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define QUORVEL_TARGET_BEGIN(isa)                                                                  \
  QUORVEL_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define QUORVEL_TARGET_END _Pragma("clang attribute pop")
#else
#define QUORVEL_TARGET_BEGIN(isa) QUORVEL_PRAGMA(GCC push_options) QUORVEL_PRAGMA(GCC target(isa))
#define QUORVEL_TARGET_END _Pragma("GCC pop_options")
#endif

// 1 where the processor may have the x86 vector sets (SSSE3, AVX2), whose
// kernels are built and chosen at run time; the build adds their files on
// the same processors.
#if defined(__x86_64__) || defined(__i386__)
#define QUORVEL_X86 1
#else
#define QUORVEL_X86 0
#endif
