#pragma once
// Internal to the core: what one run of instructions keeps in locals, and the
// bus as the instructions see it.
//
// A run (Z80Execute: one instruction; Z80RunSlice: a slice) copies PC,
// CycleBudget, A, F, BC, DE, HL and SP into a Core at its start and back at
// its end. Between the two only a report, a port access or the end of the
// run needs them in Z80Regs and CycleBudget, so those paths write them back
// first and read them again after the call (LeaveForCall, BackFromCall);
// everything else works on the locals, which the compiler keeps in host
// registers for the whole run. IX, IY and the rest stay in Z80Regs. The
// report and port paths are out of line and cold, and nothing held is live
// across them, so the hot code around them saves no registers.
//
// Bus order: a 16-bit value is read and written low byte first; a push
// lowers SP by 2 and then writes the low byte at SP and the high at SP + 1.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/memory.h"
#include "board/ports.h"
#include "cpu/z80.h"

namespace z80 {

constexpr uint8_t u8(unsigned v) { return static_cast<uint8_t>(v); }
constexpr uint16_t u16(unsigned v) { return static_cast<uint16_t>(v); }

inline Z80State& R = Z80Regs;

// The cycle budget and the number of instructions begun in this run share
// one word: Ledger = cycles left * LedgerUnit - instructions begun - 1. An
// instruction's cost is charged in whole units; the slice's dispatch takes 1
// per instruction and goes on while the ledger stays >= 0, which is the same
// as "cycles left > 0" while fewer than LedgerUnit - 1 instructions have
// begun. So the count that bounds a run of free instructions costs no work
// of its own, and the sign test needs no compare of its own either.
inline constexpr int LedgerShift = 16;
inline constexpr int64_t LedgerUnit = int64_t{1} << LedgerShift;

constexpr int64_t LedgerFor(int32_t cycles) { return int64_t{cycles} * LedgerUnit - 1; }

// Instructions begun in this run.
[[gnu::always_inline]] constexpr int32_t LedgerCount(int64_t ledger) {
  return static_cast<int32_t>(~static_cast<uint64_t>(ledger) & (LedgerUnit - 1));
}

[[gnu::always_inline]] constexpr int32_t LedgerCycles(int64_t ledger) {
  return static_cast<int32_t>((ledger + 1 + LedgerCount(ledger)) >> LedgerShift);
}

// An instruction in progress. PC stays on its first byte, which is what a
// report raised meanwhile names, and `len` counts the bytes read so far; the
// handlers are inlined with constant control flow, so `len` is a constant at
// every fetch and PC + len costs no register. A jump sets PC to its target
// less len, so that PC + len, where the next instruction starts, is the
// target; nothing is read or reported after a jump in the same instruction.
//
// The held registers are plain scalars, never overlaid, so that the
// compiler can keep each in a host register; the 8-bit halves of a pair are
// reached through Reg8 and SetReg8.
struct Core {
  // A 16-bit address while an instruction is in progress. Between two
  // instructions of a slice PC only moves on by the length of the last one,
  // so it may stand past 0xFFFF until the dispatch wraps it round.
  std::size_t pc;
  int len;
  int64_t ledger;  // see LedgerUnit
  uint8_t* memory;  // Memory, held in a register
  // False where the run has made sure, before the opcode, that all bytes an
  // instruction can span are plain memory (see InstructionIsPlain); its
  // fetches then read Memory directly. A constant in each run.
  bool checkFetch;
  // Held in host registers for the whole run: the accumulator, the flags
  // and the pairs BC, DE, HL and SP. IX, IY and the alternate set stay in
  // Z80Regs.
  uint8_t a, f;
  uint16_t hl, bc, de, sp;
};

// Where a slow path keeps what Z80Regs and CycleBudget cannot hold exactly:
// the PC of the instruction in progress and the whole ledger.
struct HeldOver {
  std::size_t pc;
  int64_t ledger;
};
inline HeldOver Held;

// The run's registers from Z80Regs, with PC and the ledger.
inline Core CoreFor(uint8_t* memory, int64_t ledger, bool checkFetch) {
  return Core{R.PC, 0, ledger, memory, checkFetch, R.A, R.F, R.HL, R.BC, R.DE, R.SP};
}

// The 8-bit registers by their number in the opcodes: B C D E H L - A; 6,
// the (HL) operand, is no register.
template <unsigned r>
[[gnu::always_inline]] inline uint8_t Reg8(const Core& c) {
  static_assert(r < 8 && r != 6);
  if constexpr (r == 0) return u8(c.bc >> 8);
  else if constexpr (r == 1) return u8(c.bc);
  else if constexpr (r == 2) return u8(c.de >> 8);
  else if constexpr (r == 3) return u8(c.de);
  else if constexpr (r == 4) return u8(c.hl >> 8);
  else if constexpr (r == 5) return u8(c.hl);
  else return c.a;
}

template <unsigned r>
[[gnu::always_inline]] inline void SetReg8(Core& c, uint8_t v) {
  static_assert(r < 8 && r != 6);
  if constexpr (r == 0) c.bc = u16((c.bc & 0x00FF) | v << 8);
  else if constexpr (r == 1) c.bc = u16((c.bc & 0xFF00) | v);
  else if constexpr (r == 2) c.de = u16((c.de & 0x00FF) | v << 8);
  else if constexpr (r == 3) c.de = u16((c.de & 0xFF00) | v);
  else if constexpr (r == 4) c.hl = u16((c.hl & 0x00FF) | v << 8);
  else if constexpr (r == 5) c.hl = u16((c.hl & 0xFF00) | v);
  else c.a = v;
}

// The pairs by their number in bits 4..5 of the opcodes: BC DE HL SP.
template <unsigned p>
[[gnu::always_inline]] inline uint16_t& Pair(Core& c) {
  static_assert(p < 4);
  if constexpr (p == 0) return c.bc;
  else if constexpr (p == 1) return c.de;
  else if constexpr (p == 2) return c.hl;
  else return c.sp;
}

[[gnu::always_inline]] inline uint16_t AF(const Core& c) { return u16(c.a << 8 | c.f); }

[[gnu::always_inline]] inline void SetAF(Core& c, uint16_t v) {
  c.a = u8(v >> 8);
  c.f = u8(v);
}

// The longest instruction, in bytes (DD CB d o, ED 43 nn nn, ...).
inline constexpr int LongestInstruction = 4;

// Are the bytes at pc .. pc + LongestInstruction - 1 all plain to read? The
// reads that are not plain form one range (see MemReadIsPlain), so this is
// the same single compare over a range that many bytes wider. Programs do
// not run code from there; a slice that meets it leaves the rest to single
// steps.
constexpr bool InstructionIsPlain(uint16_t pc) {
  return static_cast<uint16_t>(pc - (0xA800 - (LongestInstruction - 1))) >=
         0x1800 + (LongestInstruction - 1);
}

// Checked for every PC, from the top down with the number of plain bytes in
// a row from there on (up to LongestInstruction), so that the proof stays
// within clang's budget of constant-evaluation steps.
constexpr bool InstructionIsPlainHolds() {
  int run = 0;
  for (unsigned q = 0xFFFF + LongestInstruction; q-- > 0;) {
    run = !MemReadIsPlain(u16(q)) ? 0 : run < LongestInstruction ? run + 1 : run;
    if (q <= 0xFFFF && (run == LongestInstruction) != InstructionIsPlain(u16(q))) return false;
  }
  return true;
}
static_assert(InstructionIsPlainHolds());

// A slice's dispatch starts the instruction at PC without a look at its
// bytes while PC is below this: all its bytes are plain, and none lies past
// 0xFFFF, so its fetches need no wrap either. Only a jump, or a run of
// instructions up to the window, reaches a PC from here on; the dispatch
// then looks again (the range 0xC000..0xFFFC is plain as well).
inline constexpr std::size_t UncheckedPcLimit = 0xA800 - (LongestInstruction - 1);
inline constexpr uint16_t LastUnwrappedPc = 0x10000 - LongestInstruction;

[[gnu::always_inline]] inline void Charge(Core& c, int32_t cycles) {
  c.ledger -= int64_t{cycles} * LedgerUnit;
}

// The address after the bytes read so far.
[[gnu::always_inline]] inline uint16_t After(const Core& c) {
  return static_cast<uint16_t>(c.pc + c.len);
}

// PC past the instruction just run, without the wrap round 0xFFFF.
[[gnu::always_inline]] inline void MoveOn(Core& c) { c.pc += c.len; }

[[gnu::always_inline]] inline void Jump(Core& c, uint16_t target) {
  c.pc = std::size_t{target} - c.len;
}

// Operand bytes passed over without reading them.
[[gnu::always_inline]] inline void Skip(Core& c, int bytes) { c.len += bytes; }

// Z80Regs and CycleBudget as a report or a port sees them, with `pc` as
// the PC.
[[gnu::always_inline]] inline void WriteBack(const Core& c, uint16_t pc) {
  R.PC = pc;
  R.A = c.a;
  R.F = c.f;
  R.HL = c.hl;
  R.BC = c.bc;
  R.DE = c.de;
  R.SP = c.sp;
  CycleBudget = LedgerCycles(c.ledger);
}

[[gnu::always_inline]] inline void WriteBack(const Core& c) {
  WriteBack(c, static_cast<uint16_t>(c.pc));
}

// Around a call out of the run: the held registers go to Z80Regs before it
// and come back from there after it. No slow path changes a register, so
// they come back as they went; but none of them is then live across the
// call, and the compiler keeps them in any host register, call-clobbered
// ones included, with nothing saved on the hot paths.
[[gnu::always_inline]] inline void LeaveForCall(Core& c, uint16_t pc) {
  WriteBack(c, pc);
  Held = {c.pc, c.ledger};
}

[[gnu::always_inline]] inline void LeaveForCall(Core& c) {
  LeaveForCall(c, static_cast<uint16_t>(c.pc));
}

[[gnu::always_inline]] inline void BackFromCall(Core& c) {
  c.pc = Held.pc;
  c.ledger = Held.ledger;
  c.memory = Memory;
  c.a = R.A;
  c.f = R.F;
  c.hl = R.HL;
  c.bc = R.BC;
  c.de = R.DE;
  c.sp = R.SP;
}

// The slow paths, out of line, entered once the registers are written back.
// The value read comes back as a full-width word, as the hot path's load
// leaves it, so that where the two meet (and where an opcode indexes the
// dispatch table) nothing is extended again. Port accesses and reports go
// through cold wrappers as well: calls the compiler takes for warm make it
// keep the held registers on the stack for the whole run.
[[gnu::cold, gnu::noinline]] std::size_t ReadOther(uint16_t address);
[[gnu::cold, gnu::noinline]] void WriteOther(uint16_t address, uint8_t value);
[[gnu::cold, gnu::noinline]] uint16_t Read16Other(uint16_t address);
[[gnu::cold, gnu::noinline]] void Write16Other(uint16_t address, uint16_t value);
[[gnu::cold, gnu::noinline]] uint8_t InOther(uint16_t port);
[[gnu::cold, gnu::noinline]] void OutOther(uint16_t port, uint8_t value);
[[gnu::cold, gnu::noinline]] void ReportOther();

[[gnu::always_inline]] inline std::size_t ReadWide(Core& c, uint16_t address) {
  if (MemReadIsPlain(address)) [[likely]] return c.memory[std::size_t{address}];
  LeaveForCall(c);
  const std::size_t v = ReadOther(address);
  BackFromCall(c);
  return v;
}

[[gnu::always_inline]] inline uint8_t Read(Core& c, uint16_t address) {
  return static_cast<uint8_t>(ReadWide(c, address));
}

[[gnu::always_inline]] inline void Write(Core& c, uint16_t address, uint8_t value) {
  if (MemWriteIsPlain(address)) [[likely]] {
    c.memory[std::size_t{address}] = value;
    return;
  }
  LeaveForCall(c);
  WriteOther(address, value);
  BackFromCall(c);
}

// The opcode byte at PC.
[[gnu::always_inline]] inline std::size_t FetchOpcode(Core& c) {
  return ReadWide(c, static_cast<uint16_t>(c.pc));
}

// Unchecked fetches read past PC without the wrap: the dispatch starts such
// an instruction only at PC <= LastUnwrappedPc.
[[gnu::always_inline]] inline uint8_t Fetch8(Core& c) {
  const uint8_t v = c.checkFetch ? Read(c, After(c)) : c.memory[c.pc + c.len];
  ++c.len;
  return v;
}

// The address IX + d (or IY + d) with d read as the next instruction byte.
[[gnu::always_inline]] inline uint16_t FetchIndexed(Core& c, uint16_t base) {
  return u16(base + static_cast<int8_t>(Fetch8(c)));
}

// 16-bit accesses check both addresses before touching either, so that no
// byte read is held across a slow path that may not be taken; the slow path
// does both accesses in order through the bus.
[[gnu::always_inline]] inline uint16_t Read16(Core& c, uint16_t address) {
  const uint16_t next = u16(address + 1);
  if (MemReadIsPlain(address) && MemReadIsPlain(next)) [[likely]]
    return u16(c.memory[std::size_t{address}] | c.memory[std::size_t{next}] << 8);
  LeaveForCall(c);
  const uint16_t v = Read16Other(address);
  BackFromCall(c);
  return v;
}

[[gnu::always_inline]] inline void Write16(Core& c, uint16_t address, uint16_t value) {
  const uint16_t next = u16(address + 1);
  if (MemWriteIsPlain(address) && MemWriteIsPlain(next)) [[likely]] {
    // Plain writes never wrap round the top of memory, and the host is
    // little-endian like the bus order: one store.
    std::memcpy(c.memory + std::size_t{address}, &value, 2);
    return;
  }
  LeaveForCall(c);
  Write16Other(address, value);
  BackFromCall(c);
}

[[gnu::always_inline]] inline uint16_t Fetch16(Core& c) {
  uint16_t v;
  if (c.checkFetch) v = Read16(c, After(c));
  else std::memcpy(&v, c.memory + c.pc + c.len, 2);
  c.len += 2;
  return v;
}

[[gnu::always_inline]] inline void Push(Core& c, uint16_t value) {
  c.sp = u16(c.sp - 2);
  Write16(c, c.sp, value);
}

[[gnu::always_inline]] inline uint16_t Pop(Core& c) {
  uint16_t value = Read16(c, c.sp);
  c.sp = u16(c.sp + 2);
  return value;
}

[[gnu::always_inline]] inline uint8_t In(Core& c, uint16_t port) {
  LeaveForCall(c);
  const uint8_t v = InOther(port);
  BackFromCall(c);
  return v;
}

[[gnu::always_inline]] inline void Out(Core& c, uint16_t port, uint8_t value) {
  LeaveForCall(c);
  OutOther(port, value);
  BackFromCall(c);
}

// The invalid path: the bytes read so far stay consumed, nothing is charged;
// the report names the PC past them. Free, like HALT.
[[gnu::always_inline]] inline bool Invalid(Core& c) {
  LeaveForCall(c, After(c));
  ReportOther();
  BackFromCall(c);
  return true;
}

}  // namespace z80
