// Whole programs, assembled from tests/programs/asm at build time, run
// through the core; their results in RAM are checked against the same
// computation done here.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/memory.h"
#include "cpu/z80.h"
#include "support/warning_capture.h"

namespace {

// Every program starts with "jp start" and then "done: jr done".
constexpr uint16_t DoneAddress = 0x0003;
// A push lowers SP before it stores, so the first byte pushed lands at 0x87FF.
constexpr uint16_t StackTop = 0x8800;  // just past the RAM
// Counts instructions, not cycles, and turns a program that never reaches `done` into a failure
// instead of a hang.
constexpr long StepLimit = 20'000'000;

// A file that cannot be opened is reported here but does not stop the test; the empty vector
// returned then makes Run give up.
std::vector<uint8_t> ReadImage(const std::string& name) {
  const std::string path = std::string(PROGRAM_IMAGE_DIR) + "/" + name + ".bin";
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Low byte first, as the Z80 stores words. The address is not wrapped, so it must stay below
// 0xFFFF.
uint16_t Word(unsigned address) {
  return static_cast<uint16_t>(Memory[address] | Memory[address + 1] << 8);
}

// Low word first: bytes 78 56 34 12 give 0x12345678. The cast comes before the shift so that a
// high word of 0x8000 or more does not shift into the sign bit of an int.
uint32_t Long(unsigned address) { return Word(address) | static_cast<uint32_t>(Word(address + 2)) << 16; }

// A failed ASSERT inside Run returns only from Run, so each test wraps the call in
// ASSERT_NO_FATAL_FAILURE; without it the checks would go on over the RAM of an unfinished
// program.
class ProgramTest : public ::testing::Test {
 protected:
  // Loads the image at 0x0000 into an otherwise zero address space and runs
  // it from reset until it reaches `done`, the way the frame loop would:
  // slices of 3000 cycles, no budget carried over.
  void Run(const std::string& name) {
    const std::vector<uint8_t> image = ReadImage(name);
    ASSERT_FALSE(image.empty());
    ASSERT_LE(image.size(), 0x8000u) << "the image must fit the ROM";
    std::memset(Memory, 0, sizeof Memory);
    std::memcpy(Memory, image.data(), image.size());
    Z80Reset();
    Z80Regs.SP = StackTop;
    CycleBudget = 0;

    // PC is tested before each instruction, so the run ends on arrival at `done` and its endless
    // jump is never executed.
    for (steps_ = 0; Z80Regs.PC != DoneAddress; ++steps_) {
      ASSERT_LT(steps_, StepLimit) << name << " did not finish; PC=" << Z80Regs.PC;
      if (CycleBudget <= 0) CycleBudget = 3000;
      // Read after the refill, so that the difference below is the cost of this one instruction.
      const int32_t before = CycleBudget;
      const uint16_t pc = Z80Regs.PC;
      Z80Execute();
      // The programs use neither HALT nor anything invalid, so every
      // instruction costs something.
      ASSERT_GT(before - CycleBudget, 0) << std::hex << "instruction at 0x" << pc;
    }
    EXPECT_EQ(warnings_.Count(), 0u);
    for (const std::string& text : warnings_.Texts()) ADD_FAILURE() << text;
    EXPECT_EQ(Z80Regs.SP, StackTop) << "calls and pushes must balance";
    EXPECT_EQ(std::memcmp(Memory, image.data(), image.size()), 0) << "the ROM changed";
  }

  WarningCapture warnings_;
  long steps_ = 0;
};

// Most significant bit first, with no final XOR; a length of 0 returns the starting value 0xFFFF.
uint16_t Crc16Ccitt(const uint8_t* data, std::size_t length) {
  uint16_t crc = 0xFFFF;
  for (std::size_t n = 0; n < length; ++n) {
    // The shift binds tighter than the XOR: the byte goes into the upper half of the register.
    crc = static_cast<uint16_t>(crc ^ data[n] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

TEST_F(ProgramTest, CrcBitwiseAndByTable) {
  ASSERT_NO_FATAL_FAILURE(Run("crc"));

  // The table: entry n is the CRC register after n << 8 went through eight steps.
  for (unsigned n = 0; n < 256; ++n) {
    // For n = 1, seven shifts take 0x0100 to 0x8000 and the eighth drops the top bit and leaves
    // 0x1021, so 0x10 is expected at 0x8201 and 0x21 at 0x8301.
    uint16_t entry = static_cast<uint16_t>(n << 8);
    for (int bit = 0; bit < 8; ++bit)
      entry = static_cast<uint16_t>(entry & 0x8000 ? (entry << 1) ^ 0x1021 : entry << 1);
    ASSERT_EQ(Memory[0x8200 + n] << 8 | Memory[0x8300 + n], entry) << "table entry " << n;
  }

  unsigned messages = 0;
  // The image lists its messages as address and length, two words each, ended by the word 0xFFFF.
  for (unsigned entry = 0x0100; Word(entry) != 0xFFFF; entry += 4, ++messages) {
    const uint16_t address = Word(entry);
    const uint16_t length = Word(entry + 2);
    const uint16_t expected = Crc16Ccitt(Memory + address, length);
    const unsigned result = 0x8000 + 4 * messages;
    EXPECT_EQ(Word(result), expected) << "bitwise, message " << messages;
    EXPECT_EQ(Word(result + 2), expected) << "by table, message " << messages;
  }
  // Without this count, an empty list would pass the loop above unchecked.
  EXPECT_EQ(messages, 5u);
  // The published check value of this CRC for "123456789", and the empty message.
  EXPECT_EQ(Word(0x8000), 0x29B1);
  // Message 2 has its results at 0x8000 + 4 * 2: bitwise first, then by table.
  EXPECT_EQ(Word(0x8008), 0xFFFF);
  EXPECT_EQ(Word(0x8008 + 2), 0xFFFF);
}

TEST_F(ProgramTest, SortAndSearch) {
  ASSERT_NO_FATAL_FAILURE(Run("sort"));

  constexpr unsigned ByteCount = 64;
  constexpr unsigned KeyCount = 8;
  constexpr unsigned WordCount = 24;

  // The expectation comes from the unsorted input in the ROM, not from the program's output; once
  // sorted, it also serves the searches below.
  std::vector<uint8_t> bytes(Memory + 0x0100, Memory + 0x0100 + ByteCount);
  std::sort(bytes.begin(), bytes.end());
  for (unsigned n = 0; n < ByteCount; ++n) EXPECT_EQ(Memory[0x8000 + n], bytes[n]) << "byte " << n;

  bool someAbsent = false;
  for (unsigned k = 0; k < KeyCount; ++k) {
    const uint8_t key = Memory[0x0180 + k];
    const auto first = std::find(bytes.begin(), bytes.end(), key);
    const auto last = std::find(bytes.rbegin(), bytes.rend(), key);
    const int expectedFirst = first == bytes.end() ? 0xFF : static_cast<int>(first - bytes.begin());
    // Turns a reverse position into a forward one: for key 5 in 3 5 5 9, rend - last is 3, so the
    // last position is 2. A miss is 0xFF, which no index into 64 bytes can reach.
    const int expectedLast = last == bytes.rend() ? 0xFF : static_cast<int>(bytes.rend() - last - 1);
    someAbsent |= first == bytes.end();
    EXPECT_EQ(Memory[0x8100 + 2 * k], expectedFirst) << "first position of key " << int{key};
    EXPECT_EQ(Memory[0x8100 + 2 * k + 1], expectedLast) << "last position of key " << int{key};
  }
  EXPECT_TRUE(someAbsent) << "the key list should include a miss";

  std::vector<int16_t> words;
  // The cast makes the order signed: 0xFFFF is -1 and sorts before 0.
  for (unsigned n = 0; n < WordCount; ++n) words.push_back(static_cast<int16_t>(Word(0x01C0 + 2 * n)));
  std::sort(words.begin(), words.end());
  for (unsigned n = 0; n < WordCount; ++n)
    EXPECT_EQ(static_cast<int16_t>(Word(0x8200 + 2 * n)), words[n]) << "word " << n;
}

constexpr uint64_t TenTo16 = 10'000'000'000'000'000ull;

// Eight packed BCD bytes, least significant first.
uint64_t FromBcd(const uint8_t* bytes) {
  uint64_t value = 0;
  // Starts at the most significant byte, so 34 12 followed by zeros gives 1234.
  for (int n = 7; n >= 0; --n) {
    EXPECT_LE(bytes[n] >> 4, 9) << "not BCD";
    EXPECT_LE(bytes[n] & 0x0F, 9) << "not BCD";
    value = value * 100 + (bytes[n] >> 4) * 10 + (bytes[n] & 0x0F);
  }
  return value;
}

// The 9-byte form the program writes: 8 BCD bytes, then a last byte.
std::array<uint8_t, 9> ToBcd(uint64_t value, uint8_t last) {
  std::array<uint8_t, 9> bytes{};
  for (int n = 0; n < 8; ++n) {
    // Two decimal digits per byte: 47 becomes 0x47. Digits beyond the sixteenth are dropped, so
    // callers reduce the value first and pass the overflow in `last`.
    const uint64_t pair = value % 100;
    bytes[n] = static_cast<uint8_t>((pair / 10) << 4 | pair % 10);
    value /= 100;
  }
  bytes[8] = last;
  return bytes;
}

std::array<uint8_t, 9> Result(unsigned address) {
  std::array<uint8_t, 9> bytes;
  std::memcpy(bytes.data(), Memory + address, bytes.size());
  return bytes;
}

TEST_F(ProgramTest, MultiplyDivideAndBcd) {
  ASSERT_NO_FATAL_FAILURE(Run("arith"));

  for (unsigned n = 0; n < 12; ++n) {
    const uint32_t a = Word(0x0100 + 4 * n);
    const uint32_t b = Word(0x0102 + 4 * n);
    // The product is taken in 32 unsigned bits, which hold even 0xFFFF * 0xFFFF = 0xFFFE0001.
    EXPECT_EQ(Long(0x8000 + 4 * n), a * b) << std::hex << a << " * " << b;
  }

  for (unsigned n = 0; n < 10; ++n) {
    const uint32_t dividend = Long(0x0200 + 6 * n);
    const uint32_t divisor = Word(0x0204 + 6 * n);
    // A zero divisor in the image would make the division below undefined in the test itself.
    ASSERT_NE(divisor, 0u);
    EXPECT_EQ(Long(0x8100 + 6 * n), dividend / divisor) << std::hex << dividend << " / " << divisor;
    EXPECT_EQ(Word(0x8104 + 6 * n), dividend % divisor) << std::hex << dividend << " % " << divisor;
  }

  for (unsigned n = 0; n < 6; ++n) {
    const uint64_t a = FromBcd(Memory + 0x0300 + 16 * n);
    const uint64_t b = FromBcd(Memory + 0x0308 + 16 * n);
    // Each pair has four 9-byte results in a row: sum, difference, times ten, divided by ten.
    const unsigned out = 0x8200 + 36 * n;
    SCOPED_TRACE(testing::Message() << a << " and " << b);
    const uint64_t sum = a + b;
    EXPECT_EQ(Result(out), ToBcd(sum % TenTo16, sum >= TenTo16)) << "sum";
    // A negative difference wraps modulo 10^16 with the last byte as borrow: 0 - 1 gives sixteen
    // nines and 1.
    EXPECT_EQ(Result(out + 9), ToBcd(a >= b ? a - b : a + TenTo16 - b, a < b)) << "difference";
    // The top digit moves out into the last byte and the other fifteen move up one place.
    EXPECT_EQ(Result(out + 18), ToBcd(a % (TenTo16 / 10) * 10, static_cast<uint8_t>(a / (TenTo16 / 10))))
        << "times ten";
    // The digit shifted out at the bottom is the remainder: 1234 gives 123 and 4.
    EXPECT_EQ(Result(out + 27), ToBcd(a / 10, static_cast<uint8_t>(a % 10))) << "divided by ten";
  }
  // The carry and borrow paths of the first two pairs.
  EXPECT_EQ(Result(0x8200), ToBcd(0, 1));
  EXPECT_EQ(Result(0x8200 + 36 + 9), ToBcd(TenTo16 - 1, 1));
}

}  // namespace
