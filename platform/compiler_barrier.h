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
