"""The one file compiled with -mavx2 (peers/simd_pair_avx2.cpp) defines no function but its search.

Any other function that object defines for the linker, an inline function of a shared header
emitted out of line, a template instantiated there, could be the copy the linker keeps for the
whole program, and then AVX2 instructions would run on a processor without them before any
CpuHasAvx2() check.

Usage: avx2_symbols_test.py NM OBJECTS (bmpeers's objects as one CMake list; the test picks its
AVX2 file's)
"""
import subprocess
import sys

# The search the file exists for, and the compiler's own helper for position-independent code on
# 32-bit x86 (two instructions, the same in every object).
ALLOWED = ("SimdPairAvx2Search", "__x86.get_pc_thunk.")
CODE_TYPES = ("T", "W", "i")


def main() -> int:
    nm, objects = sys.argv[1], sys.argv[2].split(";")
    avx2_objects = [path for path in objects if "simd_pair_avx2" in path]
    if len(avx2_objects) != 1:
        print(f"expected one simd_pair_avx2 object among {objects}")
        return 1
    listing = subprocess.run([nm, "--defined-only", "--extern-only", avx2_objects[0]],
                             capture_output=True, text=True, check=True).stdout
    # nm's type letter of a function: T, W (weak) or i (indirect). A data symbol (V, R: the
    # type information a sanitizer emits for function types) holds no instruction.
    names = [fields[-1] for fields in map(str.split, listing.splitlines())
             if len(fields) >= 2 and fields[-2] in CODE_TYPES]
    shared = [name for name in names if not any(allowed in name for allowed in ALLOWED)]
    if shared or not names:
        print(f"{avx2_objects[0]} defines {names}; only the search may be seen by the linker:")
        print("  give every function compiled there internal linkage (an unnamed namespace)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
