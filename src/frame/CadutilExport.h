#pragma once

// Marks what the module exports; everything else stays inside it.
#define CADUTIL_API __attribute__((visibility("default")))
