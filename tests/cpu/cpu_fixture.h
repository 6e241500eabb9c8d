#pragma once
// Runs single instructions from a clean machine and checks registers, flags,
// memory and cost against a table row.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/memory.h"
#include "board/ports.h"
#include "cpu/z80.h"
#include "support/warning_capture.h"

// A register set where -1 means "leave alone" (before) or "do not check" (after).
struct Regs {
  int A = -1, F = -1, B = -1, C = -1, D = -1, E = -1, H = -1, L = -1;
  int BC = -1, DE = -1, HL = -1, IX = -1, IY = -1, SP = -1, PC = -1, I = -1;
};

struct MemByte {
  uint16_t address;
  uint8_t value;
};

// One instruction: its bytes (placed at 0x0000), the state before, what must
// hold after, and its cost in cycles.
struct InstructionCase {
  const char* name;
  std::vector<uint8_t> code;
  Regs before;
  Regs after;
  int cost;
  std::vector<MemByte> memory_before = {};
  std::vector<MemByte> memory_after = {};
};

inline void ResetMachine() {
  std::memset(Memory, 0, sizeof Memory);
  Z80Reset();
  Z80Regs.SP = 0x8800;
  RandomSeed = 0;
  PaletteRamA = {};
  PaletteRamB = {};
  PaletteDirty = 0;
  InputLatch00 = InputLatch01 = InputLatch11 = InputLatch12 = 0xFF;
}

inline void Apply(const Regs& r) {
  auto set8 = [](int v, uint8_t& field) { if (v >= 0) field = static_cast<uint8_t>(v); };
  auto set16 = [](int v, uint16_t& field) { if (v >= 0) field = static_cast<uint16_t>(v); };
  set16(r.BC, Z80Regs.BC);
  set16(r.DE, Z80Regs.DE);
  set16(r.HL, Z80Regs.HL);
  set8(r.A, Z80Regs.A);
  set8(r.F, Z80Regs.F);
  set8(r.B, Z80Regs.B);
  set8(r.C, Z80Regs.C);
  set8(r.D, Z80Regs.D);
  set8(r.E, Z80Regs.E);
  set8(r.H, Z80Regs.H);
  set8(r.L, Z80Regs.L);
  set16(r.IX, Z80Regs.IX);
  set16(r.IY, Z80Regs.IY);
  set16(r.SP, Z80Regs.SP);
  set16(r.PC, Z80Regs.PC);
  set8(r.I, Z80Regs.I);
}

inline void ExpectRegs(const Regs& r, const std::string& name) {
  auto check = [&](const char* reg, int want, unsigned got) {
    if (want >= 0) {
      EXPECT_EQ(got, static_cast<unsigned>(want)) << name << ": " << reg;
    }
  };
  check("A", r.A, Z80Regs.A);
  check("F", r.F, Z80Regs.F);
  check("B", r.B, Z80Regs.B);
  check("C", r.C, Z80Regs.C);
  check("D", r.D, Z80Regs.D);
  check("E", r.E, Z80Regs.E);
  check("H", r.H, Z80Regs.H);
  check("L", r.L, Z80Regs.L);
  check("BC", r.BC, Z80Regs.BC);
  check("DE", r.DE, Z80Regs.DE);
  check("HL", r.HL, Z80Regs.HL);
  check("IX", r.IX, Z80Regs.IX);
  check("IY", r.IY, Z80Regs.IY);
  check("SP", r.SP, Z80Regs.SP);
  check("PC", r.PC, Z80Regs.PC);
  check("I", r.I, Z80Regs.I);
}

inline void PlaceCode(uint16_t at, const std::vector<uint8_t>& code) {
  for (std::size_t i = 0; i < code.size(); ++i) Memory[static_cast<uint16_t>(at + i)] = code[i];
}

// Executes one instruction and returns the cycles it charged.
inline int StepCost() {
  constexpr int32_t start = 1'000'000;
  CycleBudget = start;
  Z80Execute();
  return start - CycleBudget;
}

// `prepare` runs after the machine reset, for state beyond registers and memory.
inline void RunCases(std::initializer_list<InstructionCase> cases, void (*prepare)() = nullptr) {
  for (const InstructionCase& c : cases) {
    ResetMachine();
    if (prepare) prepare();
    WarningCapture warnings;
    PlaceCode(0x0000, c.code);
    for (const MemByte& m : c.memory_before) Memory[m.address] = m.value;
    Apply(c.before);
    const int cost = StepCost();
    EXPECT_EQ(cost, c.cost) << c.name << ": cost";
    ExpectRegs(c.after, c.name);
    for (const MemByte& m : c.memory_after)
      EXPECT_EQ(Memory[m.address], m.value) << c.name << ": memory at " << std::hex << m.address;
    EXPECT_EQ(warnings.Count(), 0u) << c.name << ": " << (warnings.Texts().empty() ? "" : warnings.Texts()[0]);
  }
}
