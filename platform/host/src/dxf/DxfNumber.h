#pragma once

#include <cstddef>

// Numbers as a drawing file's text holds them.
namespace dxf_number {

// The most bytes putReal writes.
constexpr size_t kMostRealBytes = 24;

// Writes value at at as the shortest text that reads back as the same
// double, byte for byte what std::to_chars writes for it (fixed or exponent
// form, whichever is shorter, fixed on a tie); returns the end. Most
// coordinates are decimals of a few digits, written here without the general
// algorithm.
char* putReal(char* at, double value);

}  // namespace dxf_number
