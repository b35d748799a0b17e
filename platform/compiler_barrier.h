// Compiler barriers: empty assembly statements that emit no instruction and only limit what the
// optimiser may assume.
#pragma once

// Makes the compiler forget the value of `value` at this point: afterwards it treats the
// variable as the output of an instruction it cannot see, so an expression computed from the
// new value is never merged with one computed from the old, nor moved across this point. The
// value stays in a register and is not changed. Costs no instruction.
template <typename Value>
[[gnu::always_inline]] inline void ForgetValue(Value& value) {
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
