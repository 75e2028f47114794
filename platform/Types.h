// Basic scalar aliases kept from the original Windows code base where values
// are stored or passed as numbers.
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
