#pragma once
// Internal to the core: the prefixed groups, entered by Z80Execute after it
// has read the prefix byte, with `pc` the address after it. Each executes one
// instruction (or reports an invalid one), charges its cost and stores PC.

#include <cstdint>

void ExecuteCb(uint16_t pc);
void ExecuteEd(uint16_t pc);
void ExecuteIx(uint16_t pc);  // DD
void ExecuteIy(uint16_t pc);  // FD
// DD CB / FD CB: entered after the second byte, before the displacement.
void ExecuteIndexCb(uint16_t pc, uint16_t index);
