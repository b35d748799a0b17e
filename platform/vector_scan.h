// Byte compares on 16 and 32 bytes at a time, for the vector searches of peers/: a byte copied
// into every lane, an unaligned load, a lane-by-lane compare, AND and OR, and the mask of the
// lanes' top bits as an integer (bit i from lane i, the lowest address).
//
// Two widths:
// - Bytes16, SSE2: every target. SSE2 is part of every x86-64 processor; a 32-bit build gets it
//   from -msse2, which bmplatform_cpu carries to everyone who includes this header.
// - Bytes32, AVX2: not every processor has it, so the build does not assume it. Every function
//   here that touches a Bytes32 is compiled for AVX2 by its own attribute, and so must be every
//   function of the caller that uses one: either it carries [[gnu::target("avx2")]] itself
//   (byte_scan.cpp), or its whole file is built with -mavx2 (simd_pair_avx2.cpp, whose loop is
//   a template shared with the 16-byte search). The rest of the program, and every inline
//   function the compiler emits out of line, stays without AVX2, so no AVX2 instruction can run
//   before the caller has asked CpuHasAvx2() (cpu_features.h). A file built with -mavx2 keeps
//   that only while it defines no function but its entry points for the linker: an inline
//   function of a shared header emitted from that file could be the copy the linker keeps for
//   the whole program, so everything else it compiles has internal linkage, and a test
//   (peers.avx2_file_defines_one_function) reads the object's symbols.
//
// Every load reads exactly its 16 or 32 bytes at `at` and no byte around them; none needs an
// alignment. The caller keeps every load inside its buffers.
//
// 32-bit Windows keeps only 4 bytes of stack alignment (vector_store.h). GCC then realigns the
// frame of every function that holds a Bytes16, in registers or not, which costs it the frame
// pointer register (EBP) for the loop; on the 32-bit Linux build the stack is aligned already.
// Nothing here needs an aligned stack slot: every load is unaligned (MOVDQU), and the loops of
// peers/ hold few enough vectors for the eight XMM registers of a 32-bit build, as long as the
// compiler allocates for the loop first (the pair filters mark their empty block [[likely]]
// for that reason: without it GCC passed one of the block's two loads through the stack).
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#if !defined(__SSE2__)
#error "bmbench's 16-byte compares are SSE2 instructions; build this file with -msse2."
#endif

struct Bytes16 {
  __m128i lanes;
};

struct Bytes32 {
  __m256i lanes;
};

inline constexpr std::uint32_t kBytes16Width = 16;
inline constexpr std::uint32_t kBytes32Width = 32;

[[gnu::always_inline]] inline Bytes16 Broadcast16(std::uint8_t byte) {
  return {_mm_set1_epi8(static_cast<char>(byte))};
}

// 0x00 in every lane.
[[gnu::always_inline]] inline Bytes16 Zero16() { return {_mm_setzero_si128()}; }

// at[0 .. 15], in any alignment.
[[gnu::always_inline]] inline Bytes16 Load16(const std::uint8_t* at) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))};
}

// 0xFF in each lane where the two hold the same byte, 0x00 elsewhere.
[[gnu::always_inline]] inline Bytes16 Equal16(Bytes16 left, Bytes16 right) {
  return {_mm_cmpeq_epi8(left.lanes, right.lanes)};
}

[[gnu::always_inline]] inline Bytes16 And16(Bytes16 left, Bytes16 right) {
  return {_mm_and_si128(left.lanes, right.lanes)};
}

[[gnu::always_inline]] inline Bytes16 Or16(Bytes16 left, Bytes16 right) {
  return {_mm_or_si128(left.lanes, right.lanes)};
}

// Bit i is the top bit of lane i; bits 16 .. 31 are 0.
[[gnu::always_inline]] inline std::uint32_t TopBits16(Bytes16 bytes) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes.lanes));
}

[[gnu::target("avx2"), gnu::always_inline]] inline Bytes32 Broadcast32(std::uint8_t byte) {
  return {_mm256_set1_epi8(static_cast<char>(byte))};
}

[[gnu::target("avx2"), gnu::always_inline]] inline Bytes32 Zero32() {
  return {_mm256_setzero_si256()};
}

// at[0 .. 31], in any alignment.
[[gnu::target("avx2"), gnu::always_inline]] inline Bytes32 Load32(const std::uint8_t* at) {
  return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))};
}

[[gnu::target("avx2"), gnu::always_inline]] inline Bytes32 Equal32(Bytes32 left, Bytes32 right) {
  return {_mm256_cmpeq_epi8(left.lanes, right.lanes)};
}

[[gnu::target("avx2"), gnu::always_inline]] inline Bytes32 And32(Bytes32 left, Bytes32 right) {
  return {_mm256_and_si256(left.lanes, right.lanes)};
}

[[gnu::target("avx2"), gnu::always_inline]] inline Bytes32 Or32(Bytes32 left, Bytes32 right) {
  return {_mm256_or_si256(left.lanes, right.lanes)};
}

// Bit i is the top bit of lane i, all 32 bits used.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint32_t TopBits32(Bytes32 bytes) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes.lanes));
}

// Each width's compares under names both share, for a loop written once as a template over the
// width (peers/pair_filter_search.h). Lanes32's carry the AVX2 attribute as Bytes32's do.
struct Lanes16 {
  using Bytes = Bytes16;
  static constexpr std::uint32_t kWidth = kBytes16Width;
  [[gnu::always_inline]] static Bytes Broadcast(std::uint8_t byte) { return Broadcast16(byte); }
  [[gnu::always_inline]] static Bytes Load(const std::uint8_t* at) { return Load16(at); }
  [[gnu::always_inline]] static Bytes Equal(Bytes left, Bytes right) {
    return Equal16(left, right);
  }
  [[gnu::always_inline]] static Bytes And(Bytes left, Bytes right) { return And16(left, right); }
  [[gnu::always_inline]] static std::uint32_t TopBits(Bytes bytes) { return TopBits16(bytes); }
};

struct Lanes32 {
  using Bytes = Bytes32;
  static constexpr std::uint32_t kWidth = kBytes32Width;
  [[gnu::target("avx2"), gnu::always_inline]] static Bytes Broadcast(std::uint8_t byte) {
    return Broadcast32(byte);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static Bytes Load(const std::uint8_t* at) {
    return Load32(at);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static Bytes Equal(Bytes left, Bytes right) {
    return Equal32(left, right);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static Bytes And(Bytes left, Bytes right) {
    return And32(left, right);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static std::uint32_t TopBits(Bytes bytes) {
    return TopBits32(bytes);
  }
};

#else
#error "bmbench's vector searches use x86 SSE2 and AVX2; this processor has neither."
#endif
