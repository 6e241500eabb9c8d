#pragma once
// The board's Z80 processor: registers, one-instruction execution against a
// cycle budget, the NMI entry, the register reset and the generator behind R.
//
// Every byte the core reads or writes goes through MemRead/MemWrite and every
// port access through PortIn/PortOut. Departures from the Zilog part that the
// board's program relies on:
//   - N is flag bit 5 (0x20), not bit 1; bits 1 and 3 are written by each
//     flag rule as listed beside it in the instruction files.
//   - Each instruction costs its documented T-states plus 2; HALT and invalid
//     opcodes cost 0. HALT does not wait.
//   - R never counts fetches; LD A,R draws the next byte of RandomByte().
//   - Repeating block instructions run all their steps in one call.
//   - Only documented instructions exist, plus ED 70 (IN (C)); every other
//     prefixed byte is reported as "Invalid Ins: %02X at PC=%04X" and skipped.
//   - There are no maskable interrupts; the NMI is entered by the frame loop.

#include <bit>
#include <cstdint>

#include "board/memory.h"
#include "cpu/flags.h"

static_assert(std::endian::native == std::endian::little,
              "register pairs overlay their halves in host byte order");

struct Z80State {
  // Each pair overlays its two registers, the first-named one high.
  union { uint16_t AF; struct { uint8_t F, A; }; };
  union { uint16_t BC; struct { uint8_t C, B; }; };
  union { uint16_t DE; struct { uint8_t E, D; }; };
  union { uint16_t HL; struct { uint8_t L, H; }; };
  uint16_t IX, IY;
  uint16_t SP, PC;
  // The alternate set, touched only by EX AF,AF' and EXX.
  uint16_t AF_, BC_, DE_, HL_;
  uint8_t I, R;
  bool IFF1, IFF2;
  uint8_t IM;  // 0, 1 or 2; recorded, never acted on
};

inline Z80State Z80Regs;

// Cycles left in the current slice; an instruction may take it below zero.
inline int32_t CycleBudget;

// State of the generator behind R, seeded by the machine reset.
inline uint16_t RandomSeed;

// Executes one instruction at PC (all prefix and operand bytes, all steps of
// a repeating block instruction) and subtracts its cost from CycleBudget.
void Z80Execute();

// Runs one slice of the frame loop: sets CycleBudget = `cycles` and executes
// instructions while CycleBudget > 0 and fewer than `cycles` instructions
// have run. The count only ends a slice spent on free instructions (HALT,
// invalid opcodes): everything else costs at least 6. The same as that many
// Z80Execute calls, state and reports alike, only faster.
void Z80RunSlice(int32_t cycles);

// All registers 0, IFF1 = IFF2 = false, IM 0. CycleBudget, RandomSeed and
// Memory are left alone.
void Z80Reset();

// Pushes PC, moves IFF1 into IFF2 and clears IFF1, jumps to 0x0066 and
// charges 8 cycles. Not masked by IFF1; the frame loop decides when.
void Z80Nmi();

// RandomSeed = RandomSeed * 1021 + 41 (mod 65536); returns its high byte.
uint8_t RandomByte();

// Shows "Invalid Ins: %02X at PC=%04X" for the byte at PC - 1.
void ReportInvalidOpcode();
