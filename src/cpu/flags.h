#pragma once
// The core's three flag tables, indexed by an 8-bit result, in the board's
// F layout (N at bit 5). Bits 1 and 3 are 0 in every entry.

#include <array>
#include <bit>
#include <cstdint>

// F bits. N sits at bit 5 on this board.
inline constexpr uint8_t FlagS = 0x80;
inline constexpr uint8_t FlagZ = 0x40;
inline constexpr uint8_t FlagN = 0x20;
inline constexpr uint8_t FlagH = 0x10;
inline constexpr uint8_t Flag3 = 0x08;
inline constexpr uint8_t FlagP = 0x04;  // parity or overflow
inline constexpr uint8_t Flag1 = 0x02;
inline constexpr uint8_t FlagC = 0x01;

using FlagTable = std::array<uint8_t, 256>;

namespace flag_tables {

constexpr unsigned SignZero(unsigned v) { return (v & FlagS) | (v == 0 ? FlagZ : 0u); }

constexpr FlagTable Szp() {
  FlagTable t{};
  for (unsigned v = 0; v < 256; ++v)
    t[v] = static_cast<uint8_t>(SignZero(v) | (std::popcount(v) % 2 == 0 ? FlagP : 0u));
  return t;
}

constexpr FlagTable Inc() {
  FlagTable t{};
  for (unsigned v = 0; v < 256; ++v)
    t[v] = static_cast<uint8_t>(SignZero(v) | ((v & 0x0F) == 0 ? FlagH : 0u) |
                                (v == 0x80 ? FlagP : 0u));
  return t;
}

constexpr FlagTable Dec() {
  FlagTable t{};
  for (unsigned v = 0; v < 256; ++v)
    t[v] = static_cast<uint8_t>(SignZero(v) | FlagN | ((v & 0x0F) == 0x0F ? FlagH : 0u) |
                                (v == 0x7F ? FlagP : 0u));
  return t;
}

}  // namespace flag_tables

// S = bit 7, Z, P/V = even parity.
inline constexpr FlagTable SzpFlags = flag_tables::Szp();
// For the result of an 8-bit increment: S, Z, H = low nibble 0, P/V = (v = 0x80).
inline constexpr FlagTable IncFlags = flag_tables::Inc();
// For the result of an 8-bit decrement: S, Z, N, H = low nibble 0xF, P/V = (v = 0x7F).
inline constexpr FlagTable DecFlags = flag_tables::Dec();
