#pragma once

// Opaque handle of one node of the class library's lists; valid until that
// node is removed. Null stands for "no node".
struct ListPositionTag;
using POSITION = ListPositionTag*;
