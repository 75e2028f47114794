// Scalar aliases for values that the tuning store, the entry points and the
// stored tunings keep as plain numbers (a BOOL is an int: 0 or not 0).
#pragma once

#include <cstdint>

using BOOL = int;
using WORD = std::uint16_t;
using UINT = unsigned int;
using DWORD = std::uint32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
