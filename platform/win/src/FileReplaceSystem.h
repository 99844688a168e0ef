#pragma once

#include "FileApi.h"

// The steps of replacing a file in which the systems differ; the rules around
// them are FileReplace.cpp's.
namespace file_replace::system {

// The template a new file beside the target is made from, given a handle
// open on the target (or INVALID_HANDLE_VALUE for a target that is missing);
// null for none.
HANDLE templateFor(HANDLE target);

// Puts the complete, closed file temporary in target's place; existed tells
// whether a file was there. False (last error set) when it cannot, with
// target as it was.
bool putInPlace(LPCWSTR temporary, LPCWSTR target, bool existed);

}  // namespace file_replace::system
