// Compiler barriers: ways to keep the optimiser from rewriting a value, with no instruction of
// their own.
//
// Used where the shape of the generated code matters for speed, for example to keep two uses of
// one sum apart so that the compiler cannot compute the sum once and put it back on a
// loop-carried dependency chain.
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

#else
#error "bmbench's compiler barriers use GNU inline assembly; this compiler has none."
#endif
