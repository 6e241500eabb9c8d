#pragma once
// Internal to the core: the prefixed groups, entered by Z80Execute after it
// has read the prefix byte, with `pc` the address after it. Each executes one
// instruction (or reports an invalid one), charges its cost and returns the
// address of the next instruction.

#include <cstdint>

uint16_t ExecuteCb(uint16_t pc);
uint16_t ExecuteEd(uint16_t pc);
uint16_t ExecuteIx(uint16_t pc);  // DD
uint16_t ExecuteIy(uint16_t pc);  // FD
// DD CB / FD CB: entered after the second byte, before the displacement.
uint16_t ExecuteIndexCb(uint16_t pc, uint16_t index);
