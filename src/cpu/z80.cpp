// Placeholder until the core lands in this file.
#include "cpu/z80.h"
void Z80Execute() {}
void Z80Reset() {}
void Z80Nmi() {}
uint8_t RandomByte() { return 0; }
void ReportInvalidOpcode() {}
