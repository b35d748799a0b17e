// The processor's time-stamp counter, read between serializing instructions.
//
// Caveats a reader of the numbers should know:
// - RDTSC counts ticks of a constant-rate reference clock on every current x86 processor, not
//   core cycles: turbo and power states change how much work one tick holds.
// - The counters of different processors are not guaranteed to agree; a thread that migrates
//   between the two reads of an interval can see a jump. The benchmark sets no affinity.
// - RDTSC does not serialize: without a barrier, earlier instructions may still be in flight
//   when it samples the counter. CPUID with leaf 0 serializes, at a cost of its own (on a
//   virtual machine it traps to the hypervisor, hundreds or thousands of ticks). Both timed
//   intervals contain the same CPUIDs, so their difference cancels that cost.
// - LFENCE orders the counter read more cheaply: no later instruction starts until every
//   earlier one has completed locally (Intel's definition; on AMD where the operating system
//   makes LFENCE dispatch serializing, as Linux and Windows have since 2018). It does not trap:
//   a read between two of them costs a few dozen ticks where CPUID costs thousands.
// The asm statements are volatile and clobber memory, so the compiler moves neither loads nor
// stores across them.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

// CPUID with leaf 0: every earlier instruction completes before any later one starts. The
// vendor string it returns is discarded.
[[gnu::always_inline]] inline void SerializeExecution() {
  std::uint32_t eax = 0;
  std::uint32_t ebx;
  std::uint32_t ecx = 0;
  std::uint32_t edx;
  asm volatile("cpuid" : "+a"(eax), "=b"(ebx), "+c"(ecx), "=d"(edx) : : "memory");
}

[[gnu::always_inline]] inline std::uint64_t ReadTimeStampCounter() {
  std::uint32_t low;
  std::uint32_t high;
  asm volatile("rdtsc" : "=a"(low), "=d"(high) : : "memory");
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The counter read between two LFENCEs: every earlier instruction completed before it samples
// the counter, and no later one starts before it has.
[[gnu::always_inline]] inline std::uint64_t ReadTimeStampCounterFenced() {
  std::uint32_t low;
  std::uint32_t high;
  asm volatile("lfence\n\trdtsc\n\tlfence" : "=a"(low), "=d"(high) : : "memory");
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// An empty barrier that needs `value` computed at this point: the compiler may not defer the
// computation past the next serializing instruction into a timed interval.
[[gnu::always_inline]] inline void ComputeBeforeThisPoint(std::uint64_t& value) {
  asm volatile("" : "+r"(value) : : "memory");
}

#else
#error "bmbench reads the x86 time-stamp counter; this processor has none."
#endif
