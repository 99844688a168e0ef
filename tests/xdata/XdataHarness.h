#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes bytes into a chain of xdata nodes (random codes among the xdata
// codes, braces in and out of balance, null strings, tags at the end) and a
// run of operations on a store holding it: the getters, the setters, remove,
// GetFlagArray, adoptResbufChain, the copies, writing to an object and
// splitting it into a list; and, at an allocation point the input picks,
// each of setters, reads, copies and lists with that allocation failing. Each result is checked
// against a plain reading of the chain by the layout's rules, and every node made must be freed at
// the end. Returns what went wrong first, or an empty string.
std::string runXdataHarness(const uint8_t* data, size_t size);
