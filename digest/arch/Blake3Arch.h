// Entry points of BLAKE3's many-inputs paths, one file per instruction set,
// each compiled with only its own flag; call one only after the chooser has
// seen that the CPU has its instructions. Both have blake3::ManyFn's contract.
#pragma once

#include "../Blake3Rounds.h"

// 8 inputs in the 8 lanes of AVX2 registers (Blake3Avx2.cpp).
void Blake3Many8Avx2(const std::uint8_t* const inputs[], std::size_t blocks, const std::uint32_t key[8],
                     std::uint64_t counter, bool countEach, std::uint32_t flags, std::uint32_t flagsStart,
                     std::uint32_t flagsEnd, std::uint8_t* out);
// 16 inputs in the 16 lanes of AVX-512F registers (Blake3Avx512.cpp).
void Blake3Many16Avx512(const std::uint8_t* const inputs[], std::size_t blocks, const std::uint32_t key[8],
                        std::uint64_t counter, bool countEach, std::uint32_t flags, std::uint32_t flagsStart,
                        std::uint32_t flagsEnd, std::uint8_t* out);
