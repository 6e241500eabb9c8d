// The instruction runs (Z80Execute, Z80RunSlice), the register reset, the
// NMI entry, the R generator and the invalid-opcode report.
//
// Both runs are one function, Run, whose dispatch is a computed goto through
// a table of labels per group: the unprefixed opcodes, CB, ED, DD, FD and
// the fourth byte of DD CB / FD CB. Each label holds one instruction's
// handler (unprefixed.h, group_*.h) followed by its own copy of the
// dispatch, so every handler ends in an indirect jump of its own, which the
// host predicts far better than one shared jump; a conditional jump has one
// for each outcome. Z80Execute leaves after one handler instead. The
// slice's dispatch looks at PC only to see that it is still below the
// window that is not plain memory (UncheckedPcLimit). A slice charges the
// whole rounds of a poll loop at once (poll_loop.h).

#include "cpu/z80.h"

#include "cpu/core.h"
#include "cpu/group_cb.h"
#include "cpu/group_ed.h"
#include "cpu/group_index.h"
#include "cpu/poll_loop.h"
#include "cpu/unprefixed.h"
#include "platform/warning.h"

using namespace z80;

uint8_t RandomByte() {
  RandomSeed = u16(RandomSeed * 1021u + 41u);
  return u8(RandomSeed >> 8);
}

void ReportInvalidOpcode() {
  ShowWarning("Invalid Ins: %02X at PC=%04X", MemRead(u16(R.PC - 1)), R.PC);
}

void Z80Reset() {
  R.AF = R.BC = R.DE = R.HL = 0;
  R.IX = R.IY = R.SP = R.PC = 0;
  R.AF_ = R.BC_ = R.DE_ = R.HL_ = 0;
  R.I = R.R = 0;
  R.IFF1 = R.IFF2 = false;
  R.IM = 0;
}

void Z80Nmi() {
  // Outside a run: the bus reports see Z80Regs.PC directly.
  R.SP = u16(R.SP - 2);
  MemWrite(R.SP, u8(R.PC));
  MemWrite(u16(R.SP + 1), u8(R.PC >> 8));
  R.IFF2 = R.IFF1;
  R.IFF1 = false;
  R.PC = 0x0066;
  CycleBudget -= 8;
}

namespace z80 {

std::size_t ReadOther(uint16_t address) { return MemReadOther(address); }
void WriteOther(uint16_t address, uint8_t value) { MemWriteOther(address, value); }
uint8_t InOther(uint16_t port) { return PortIn(port); }
void OutOther(uint16_t port, uint8_t value) { PortOut(port, value); }
void ReportOther() { ReportInvalidOpcode(); }

uint16_t Read16Other(uint16_t address) {
  const uint8_t low = MemRead(address);
  const uint8_t high = MemRead(u16(address + 1));
  return u16(low | high << 8);
}

void Write16Other(uint16_t address, uint16_t value) {
  MemWrite(address, u8(value));
  MemWrite(u16(address + 1), u8(value >> 8));
}

}  // namespace z80

namespace {

// Every byte value 0x00..0xFF, as M(0x00) M(0x01) ... M(0xFF).
#define Z80_ROW(M, h)                                                                        \
  M(0x##h##0) M(0x##h##1) M(0x##h##2) M(0x##h##3) M(0x##h##4) M(0x##h##5) M(0x##h##6)        \
  M(0x##h##7) M(0x##h##8) M(0x##h##9) M(0x##h##A) M(0x##h##B) M(0x##h##C) M(0x##h##D)        \
  M(0x##h##E) M(0x##h##F)
#define Z80_EACH_BYTE(M)                                                                     \
  Z80_ROW(M, 0) Z80_ROW(M, 1) Z80_ROW(M, 2) Z80_ROW(M, 3) Z80_ROW(M, 4) Z80_ROW(M, 5)        \
  Z80_ROW(M, 6) Z80_ROW(M, 7) Z80_ROW(M, 8) Z80_ROW(M, 9) Z80_ROW(M, A) Z80_ROW(M, B)        \
  Z80_ROW(M, C) Z80_ROW(M, D) Z80_ROW(M, E) Z80_ROW(M, F)

// After a free instruction in a slice: can the instruction count reach the
// slice's bound before the budget runs out or another free instruction
// comes? Until then at most ceil(cycles left / 6) instructions can run, each
// costing at least 6. If so, the rest of the slice is left to single steps,
// which look at the count after every instruction.
bool CountBoundNear(int64_t ledger, int32_t slice) {
  const int32_t left = LedgerCycles(ledger);
  return LedgerCount(ledger) + (left + 5) / 6 > slice;
}

// Runs instructions from Z80Regs.PC against CycleBudget. With Slice, the
// run is a slice of `slice` cycles and returns the number of instructions it
// ran, or that number with HandedOver added when the count bound came near
// and the caller must go on step by step; without Slice, it runs one
// instruction and returns 1.
constexpr int32_t HandedOver = 1 << 30;

template <bool Slice>
int32_t Run(int32_t slice) {
  // Memory's address in a local, which the compiler keeps in a register for
  // the whole run. (Hiding it from the optimiser, so that a
  // position-independent build would not form it anew for every access, is
  // no longer needed, and the run is a few per cent faster without.)
  Core c = CoreFor(Memory, LedgerFor(Slice ? slice : CycleBudget), !Slice);
  int32_t result;
  uint16_t index = 0;  // the operand address of a DD CB / FD CB form

#define Z80_LABEL(n) &&op_##n,
  static const void* const Unprefixed[256] = {Z80_EACH_BYTE(Z80_LABEL)};
#undef Z80_LABEL
#define Z80_LABEL(n) &&cb_##n,
  static const void* const Cb[256] = {Z80_EACH_BYTE(Z80_LABEL)};
#undef Z80_LABEL
#define Z80_LABEL(n) &&ed_##n,
  static const void* const Ed[256] = {Z80_EACH_BYTE(Z80_LABEL)};
#undef Z80_LABEL
#define Z80_LABEL(n) &&ix_##n,
  static const void* const Ix[256] = {Z80_EACH_BYTE(Z80_LABEL)};
#undef Z80_LABEL
#define Z80_LABEL(n) &&iy_##n,
  static const void* const Iy[256] = {Z80_EACH_BYTE(Z80_LABEL)};
#undef Z80_LABEL
#define Z80_LABEL(n) &&xcb_##n,
  static const void* const IndexCb[256] = {Z80_EACH_BYTE(Z80_LABEL)};
#undef Z80_LABEL

  // The ledger's count includes the instruction about to start.
#define Z80_NEXT()                                       \
  do {                                                   \
    if constexpr (Slice) {                               \
      if (--c.ledger < 0) goto spent;                    \
      if (c.pc >= UncheckedPcLimit) goto checked;        \
      goto* Unprefixed[c.memory[c.pc]];                  \
    } else {                                             \
      goto done;                                         \
    }                                                    \
  } while (0)
  // After a handler: PC moves past the instruction, and a free one may hand
  // the slice over.
#define Z80_END(handler)                                                 \
  do {                                                                   \
    [[maybe_unused]] const bool isFree = (handler);                      \
    MoveOn(c);                                                           \
    if constexpr (Slice) {                                               \
      if (isFree && CountBoundNear(c.ledger, slice)) goto handover;      \
    }                                                                    \
    Z80_NEXT();                                                          \
  } while (0)

  // After a conditional jump, written out once for each outcome so that
  // each has an indirect jump of its own (the compiler would otherwise
  // merge the two); a JR Z or JR NZ may close a poll loop.
#define Z80_AFTER_JUMP(n)                                \
  do {                                                   \
    MoveOn(c);                                           \
    if constexpr (n == 0x20 || n == 0x28) SkipPollRounds(c); \
    Z80_NEXT();                                          \
  } while (0)

  if constexpr (Slice) {
    Z80_NEXT();
  } else {
    goto* Unprefixed[FetchOpcode(c)];
  }

  // Unprefixed opcodes; a prefix reads the next byte and dispatches on it.
#define Z80_HANDLER(n)                                   \
  op_##n : c.len = 1;                                    \
  if constexpr (n == 0xCB) {                             \
    goto* Cb[Fetch8(c)];                                 \
  } else if constexpr (n == 0xED) {                      \
    goto* Ed[Fetch8(c)];                                 \
  } else if constexpr (n == 0xDD) {                      \
    goto* Ix[Fetch8(c)];                                 \
  } else if constexpr (n == 0xFD) {                      \
    goto* Iy[Fetch8(c)];                                 \
  } else if constexpr (Slice && IsConditionalJump(n)) {  \
    if (ConditionalJump<n>(c)) {                         \
      Z80_AFTER_JUMP(n);                                 \
    } else {                                             \
      Z80_AFTER_JUMP(n);                                 \
    }                                                    \
  } else {                                               \
    Z80_END(z80::Unprefixed<n>(c));                      \
  }
  Z80_EACH_BYTE(Z80_HANDLER)
#undef Z80_HANDLER

#define Z80_HANDLER(n) \
  cb_##n : c.len = 2; Z80_END(Bits<n>(c));
  Z80_EACH_BYTE(Z80_HANDLER)
#undef Z80_HANDLER

#define Z80_HANDLER(n) \
  ed_##n : c.len = 2; Z80_END(Extended<n>(c));
  Z80_EACH_BYTE(Z80_HANDLER)
#undef Z80_HANDLER

  // DD CB d o and FD CB d o: d, then o; from here on reports name the PC
  // past all four bytes.
#define Z80_HANDLER(n)                                   \
  ix_##n : c.len = 2;                                    \
  if constexpr (n == 0xCB) {                             \
    index = FetchIndexed(c, R.IX);                       \
    const uint8_t o = Fetch8(c);                         \
    c.pc = After(c);                                     \
    goto* IndexCb[o];                                    \
  } else {                                               \
    Z80_END((Indexed<n, false>(c)));                     \
  }                                                      \
  iy_##n : c.len = 2;                                    \
  if constexpr (n == 0xCB) {                             \
    index = FetchIndexed(c, R.IY);                       \
    const uint8_t o = Fetch8(c);                         \
    c.pc = After(c);                                     \
    goto* IndexCb[o];                                    \
  } else {                                               \
    Z80_END((Indexed<n, true>(c)));                      \
  }
  Z80_EACH_BYTE(Z80_HANDLER)
#undef Z80_HANDLER

#define Z80_HANDLER(n) \
  xcb_##n : c.len = 0; Z80_END(IndexedBits<n>(c, index));
  Z80_EACH_BYTE(Z80_HANDLER)
#undef Z80_HANDLER

#undef Z80_AFTER_JUMP
#undef Z80_END
#undef Z80_NEXT

[[maybe_unused]] spent:
  // The dispatch counted an instruction it did not start.
  ++c.ledger;
  result = LedgerCount(c.ledger);
  goto leave;
[[maybe_unused]] checked:
  // PC past the unchecked range: wrapped round 0xFFFF, it may still start
  // an instruction whose bytes are all plain and do not wrap. Otherwise the
  // instruction may read bytes that are not plain memory, and single steps
  // check every fetch.
  c.pc = static_cast<uint16_t>(c.pc);
  if (c.pc <= LastUnwrappedPc && InstructionIsPlain(static_cast<uint16_t>(c.pc)))
    goto* Unprefixed[c.memory[c.pc]];
  ++c.ledger;
  result = LedgerCount(c.ledger) + HandedOver;
  goto leave;
[[maybe_unused]] handover:
  result = LedgerCount(c.ledger) + HandedOver;
  goto leave;
[[maybe_unused]] done:
  result = 1;
leave:
  WriteBack(c);
  return result;
}

#undef Z80_EACH_BYTE
#undef Z80_ROW

}  // namespace

void Z80Execute() { Run<false>(0); }

void Z80RunSlice(int32_t cycles) {
  if (cycles <= 0 || cycles >= LedgerUnit) {
    // Outside what the ledger can count; not a slice the frame loop makes.
    CycleBudget = cycles;
    for (int32_t executed = 0; CycleBudget > 0 && executed < cycles; ++executed) Z80Execute();
    return;
  }
  int32_t executed = Run<true>(cycles);
  if (executed < HandedOver) return;
  for (executed -= HandedOver; CycleBudget > 0 && executed < cycles; ++executed) Z80Execute();
}
