// Entry points of the per-instruction-set block functions. Each lives in its
// own file compiled with only its own flags; call one only after the
// dispatcher has seen that the CPU has its instructions.
#pragma once

#include "MD5Lanes.h"

// 16 lanes as two interleaved groups of 8, AVX2 (MD5LanesAvx2.cpp).
void MD5LanesBlocksAvx2(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks);
// 32 lanes as two interleaved groups of 16, AVX-512F (MD5LanesAvx512.cpp).
void MD5LanesBlocksAvx512(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks);
// The first 16 lanes alone, one group (MD5LanesAvx512.cpp).
void MD5LanesBlocksAvx512x16(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks);
