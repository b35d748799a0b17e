// What the processor running this program can execute beyond the build's own instruction set,
// asked once with CPUID.
//
// CPUID is slow on a virtual machine (it traps to the hypervisor, hundreds or thousands of
// ticks), so the answer is taken on the first call and kept; later calls are a load and a test.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>

namespace cpu_features_detail {

// AVX2 is usable when the processor has it (CPUID leaf 7, EBX bit 5) and the operating system
// saves the 32-byte registers on a task switch: AVX (leaf 1, ECX bit 28), XSAVE enabled by the
// system (OSXSAVE, ECX bit 27) and XCR0 with both the SSE and the AVX state (bits 1 and 2).
inline bool AskCpuForAvx2() {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0 || eax < 7) return false;
  __cpuid(1, eax, ebx, ecx, edx);
  constexpr std::uint32_t kOsxsave = 1u << 27;
  constexpr std::uint32_t kAvx = 1u << 28;
  if ((ecx & (kOsxsave | kAvx)) != (kOsxsave | kAvx)) return false;
  // XGETBV with ECX = 0 reads XCR0; written out because its intrinsic needs -mxsave.
  std::uint32_t xcr0Low = 0;
  std::uint32_t xcr0High = 0;
  asm volatile("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0u));
  constexpr std::uint32_t kSseAndAvxState = (1u << 1) | (1u << 2);
  if ((xcr0Low & kSseAndAvxState) != kSseAndAvxState) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  constexpr std::uint32_t kAvx2 = 1u << 5;
  return (ebx & kAvx2) != 0;
}

}  // namespace cpu_features_detail

// True when this build runs 32-byte AVX2 code (vector_scan.h's Bytes32) on this processor.
// Only the x86-64 builds do: the 32-bit builds target the Pentium 4's instruction set and keep
// to SSE2 whatever the processor offers, so there the answer is always false.
inline bool CpuHasAvx2() {
#if defined(__x86_64__)
  static const bool kHasAvx2 = cpu_features_detail::AskCpuForAvx2();
  return kHasAvx2;
#else
  return false;
#endif
}

#else
#error "bmbench asks an x86 processor for its features; this processor is not one."
#endif
