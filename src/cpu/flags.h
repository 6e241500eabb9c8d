#pragma once
// The core's flag tables, in the board's F layout (N at bit 5): four indexed
// by an 8-bit result, in which bits 1 and 3 are 0, and one by the carries of
// an 8-bit addition or subtraction.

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

constexpr FlagTable Sz() {
  FlagTable t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(SignZero(v));
  return t;
}

// Entry i for i = bits 4..8 of a ^ b ^ r, where r = a + b + carry or
// a - b - borrow over 8-bit a and b: bit 0 is the carry (borrow) into bit 4,
// bit 3 the one into bit 7, bit 4 the one out of bit 7. Overflow is the
// last two differing.
constexpr std::array<uint8_t, 32> Carries() {
  std::array<uint8_t, 32> t{};
  for (unsigned i = 0; i < 32; ++i)
    t[i] = static_cast<uint8_t>(((i & 0x01) ? FlagH : 0u) | (((i >> 3) ^ (i >> 4)) & 1 ? FlagP : 0u) |
                                Flag1 | ((i >> 4) & 1 ? FlagC : 0u));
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

// S = bit 7, Z.
inline constexpr FlagTable SzFlags = flag_tables::Sz();
// H, P/V = overflow, bit 1 set, C, of an 8-bit addition or subtraction,
// indexed by bits 4..8 of a ^ b ^ result.
inline constexpr std::array<uint8_t, 32> CarryFlags = flag_tables::Carries();
// S = bit 7, Z, P/V = even parity.
inline constexpr FlagTable SzpFlags = flag_tables::Szp();
// For the result of an 8-bit increment: S, Z, H = low nibble 0, P/V = (v = 0x80).
inline constexpr FlagTable IncFlags = flag_tables::Inc();
// For the result of an 8-bit decrement: S, Z, N, H = low nibble 0xF, P/V = (v = 0x7F).
inline constexpr FlagTable DecFlags = flag_tables::Dec();
