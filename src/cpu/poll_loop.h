#pragma once
// Internal to the core: poll loops, charged a round at a time in a slice.
//
// A program waiting for its NMI often spins on
//     wait: LD A,(nn)   ; a byte the NMI handler sets
//           OR A        ; or AND A, AND n, CP n
//           JR Z,wait   ; or JR NZ
// Inside a slice only the CPU runs, and the loop writes nothing, so once its
// jump back is taken with the byte as it is, every later round reads the same
// byte and leaves the same A and F; only the cycles and the instruction count
// move on. The rounds that fit whole into what is left of the slice are
// charged at once. The last, partial round runs instruction by instruction,
// so the slice ends on the same instruction, with the same registers and
// ledger, as if every round had run.

#include <cstdint>

#include "cpu/alu.h"

namespace z80 {

// As the handlers charge them.
inline constexpr int32_t PollLoadCost = 15;      // LD A,(nn)
inline constexpr int32_t PollJumpBackCost = 14;  // JR Z,e / JR NZ,e taken

// The tests of A a poll loop may make.
struct PollTest {
  uint8_t Opcode;
  uint8_t Length;  // bytes
  uint8_t Cost;    // cycles
};
inline constexpr PollTest PollTests[] = {
    // opcode  length  cost
    {0xB7,     1,      6},  // OR A
    {0xA7,     1,      6},  // AND A
    {0xE6,     2,      9},  // AND n
    {0xFE,     2,      9},  // CP n
};

// What a round of a poll loop changes.
struct PollRun {
  int64_t ledger;
  uint8_t a, f;
};

// Charges into `run` the whole rounds of the poll loop at `at` that fit into
// its ledger, with A and F as one round leaves them; leaves `run` alone when
// the bytes there are no poll loop, one of them is not plain memory, or the
// next round leaves the loop.
[[gnu::noinline]] inline void ChargePollRounds(uint16_t at, PollRun& run) {
  const uint8_t* m = Memory;
  auto byte = [&](int offset) { return m[u16(at + offset)]; };
  const PollTest* test = nullptr;
  for (const PollTest& t : PollTests)
    if (byte(3) == t.Opcode) test = &t;
  if (!test) return;
  const int jumpAt = 3 + test->Length;
  const uint8_t jump = byte(jumpAt);
  if ((jump != 0x20 && jump != 0x28) || static_cast<int8_t>(byte(jumpAt + 1)) != -(jumpAt + 2))
    return;
  const uint16_t address = u16(byte(1) | byte(2) << 8);
  for (int offset = 0; offset < jumpAt + 2; ++offset)
    if (!MemReadIsPlain(u16(at + offset))) return;
  if (!MemReadIsPlain(address)) return;

  // One round, with the operations themselves.
  Core c{};
  c.a = m[address];
  c.f = run.f;
  switch (test->Opcode) {
    case 0xB7: Or8(c, c.a); break;
    case 0xA7: And8(c, c.a); break;
    case 0xE6: And8(c, byte(4)); break;
    default: Cp8(c, byte(4)); break;
  }
  const int64_t round = int64_t{PollLoadCost + test->Cost + PollJumpBackCost} * LedgerUnit + 3;
  // JR NZ is condition 0, JR Z condition 1.
  if (!Condition(c, jump == 0x28 ? 1 : 0) || run.ledger < round) return;
  run = {run.ledger - run.ledger / round * round, c.a, c.f};
}

// Right after a JR Z or JR NZ in a slice, with PC on the next instruction:
// a jump onto a load of A may close a poll loop. (Where the JR was not
// taken, charging the rounds of a loop that starts there is just as exact.)
[[gnu::always_inline]] inline void SkipPollRounds(Core& c) {
  if (c.memory[c.pc] == 0x3A) [[unlikely]] {
    PollRun run{c.ledger, c.a, c.f};
    LeaveForCall(c);
    ChargePollRounds(static_cast<uint16_t>(c.pc), run);
    BackFromCall(c);
    c.ledger = run.ledger;
    c.a = run.a;
    c.f = run.f;
  }
}

}  // namespace z80
