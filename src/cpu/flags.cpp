/*
 * Holds flag tables whose 256 entries cover every 8-bit result.
 */
#include "cpu/z80.h"
const uint8_t SzpFlags[256] = {};
// Indexed by the value after the increment.
const uint8_t IncFlags[256] = {};
const uint8_t DecFlags[256] = {};
