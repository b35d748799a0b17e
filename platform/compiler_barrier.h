// Compiler barriers: ways to keep the optimiser from rewriting code whose shape matters for
// speed, with no instruction of their own (and one instruction of a known count).
//
// Used, for example, to keep two uses of one sum apart so that the compiler cannot compute the
// sum once and put it back on a loop-carried dependency chain, or to keep a rarely run step
// from taking registers that a hot loop beside it needs.
#pragma once

#if defined(__GNUC__)

// After this point the compiler no longer knows what `value` holds: it cannot prove it equal to
// any other expression, so it neither merges it with one nor folds it into one. Emits nothing;
// the value only has to sit in a register here (which may cost one register move when the
// original is still needed).
template <typename Value>
[[gnu::always_inline]] inline void HideFromOptimizer(Value& value) {
  asm("" : "+r"(value));
}

// Keeps `pointer`, the base of a load address, in a register that needs no displacement as a
// base, where the compiler might otherwise pick one that does. On 32-bit x86 it is pinned to EBX:
// with seven registers GCC 12 may give such a pointer EBP, which as a base always carries a
// displacement, and a load from (EBP + index) takes a cycle longer than one from (EBX + index)
// on current cores. On x86-64 the allocator has registers to spare: nothing is pinned and the
// call does nothing. Costs no instruction of its own; the compiler may add a register move.
template <typename Pointer>
[[gnu::always_inline]] inline void KeepInPlainBaseRegister([[maybe_unused]] Pointer& pointer) {
#if defined(__i386__)
  asm("" : "+b"(pointer));
#endif
}

// Exactly one instruction that does nothing (a NOP) and that the compiler keeps where it stands:
// work of a known count, such as the tests' planted extra instruction per window, which the
// counted measure must see to the instruction.
[[gnu::always_inline]] inline void OneInstruction() { asm volatile("nop"); }

// For a function that runs rarely beside a hot loop: never inlined, and (with GCC) called as
// written, with no clone that takes its arguments' fields as separate values. Passed a struct
// by address, such a function then needs nothing of the caller's in registers; a clone would
// have the caller hold each field in a register, through the hot loop, for the rare call.
// Clang has no attribute for the second half; its builds (the fuzzer) are not timed.
#if defined(__clang__)
#define BMBENCH_KEEP_OUT_OF_LINE [[gnu::noinline]]
#else
#define BMBENCH_KEEP_OUT_OF_LINE [[gnu::noipa]]
#endif

#else
#error "bmbench's compiler barriers use GNU inline assembly; this compiler has none."
#endif
