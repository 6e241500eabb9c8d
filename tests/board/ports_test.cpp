/*
 * Drives PortIn and PortOut over the port map and checks the byte returned, the global latches and
 * flags, and the text of the captured warnings. Those globals outlive a test, so SetUp puts them
 * in a known state each time. The palette fixture builds on the plain one and runs its tests on
 * both palette memories, each through a base port triple and an aliased one. Its tests often write
 * through a port and look straight into the memory, so a wrong store cannot be hidden by an
 * equally wrong read.
 */
#include "board/ports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/psg.h"
#include "cpu/z80.h"
#include "support/warning_capture.h"

namespace {

class PortMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Distinct latch values, so a port that reaches the wrong latch shows.
    InputLatch00 = 0xFE;
    InputLatch01 = 0xFB;
    InputLatch11 = 0xEF;
    InputLatch12 = 0x7F;
    // Clears the masks too, so a palette test has to set a nonzero mask before data passes through
    // the ports.
    PaletteRamA = PaletteRam{};
    PaletteRamB = PaletteRam{};
    PaletteDirty = 0;
    ReelSelect = false;
    NmiEnable = false;
    PsgInit(PsgClock);
    // The expected report texts spell this value out as 00004321, so the two must change together.
    Z80Regs.PC = 0x4321;
  }

  WarningCapture warnings_;
};

std::string InputReport(uint16_t port) {
  char text[64];
  std::snprintf(text, sizeof text, "Invalid Input %04X at 00004321", port);
  return text;
}

std::string OutputReport(uint16_t port, uint8_t value) {
  char text[64];
  std::snprintf(text, sizeof text, "Invalid Output %04X:%02X at 00004321", port, value);
  return text;
}

// Bits 2 and 3 and the high byte do not take part in the decoding: 0xAB0D still reads as port
// 0x01. Ports 0x02 and 0x10 return fixed values that SetUp does not set.
TEST_F(PortMapTest, InputsAnswerAtFourAliasesWhateverTheHighByte) {
  struct { uint8_t base; uint8_t expected; } const inputs[] = {
      {0x00, 0xFE}, {0x01, 0xFB}, {0x02, 0xE0}, {0x10, 0x0B}, {0x11, 0xEF}, {0x12, 0x7F},
  };
  for (const auto& input : inputs) {
    for (unsigned alias : {0x00u, 0x04u, 0x08u, 0x0Cu}) {
      for (unsigned high : {0x0000u, 0xAB00u, 0xFF00u}) {
        const uint16_t port = static_cast<uint16_t>(high | input.base | alias);
        EXPECT_EQ(PortIn(port), input.expected) << std::hex << "port 0x" << port;
      }
    }
  }
  EXPECT_EQ(warnings_.Count(), 0u);
}

// The low nibble goes up with its bit order reversed, while the high nibble comes down in order.
// For 0xA5 the low 0101 becomes 1010 on top and the high A stays A below, giving 0xAA; a plain
// swap would give 0x5A.
TEST_F(PortMapTest, DipBankAtPort02IsWiredWithItsNibblesSwapped) {
  EXPECT_EQ(DipBank02Wiring(7), 0xE0);
  EXPECT_EQ(DipBank02Wiring(0x01), 0x80);
  EXPECT_EQ(DipBank02Wiring(0x08), 0x10);
  EXPECT_EQ(DipBank02Wiring(0x30), 0x03);
  EXPECT_EQ(DipBank02Wiring(0xA5), 0xAA);
}

TEST_F(PortMapTest, UndecodedAndOutputOnlyPortsAreReportedOnRead) {
  // 0x13 and 0x03 are holes in the input decoding; 0x2x and 0x7x are output
  // latches; even ports 0x30..0x3E only select a sound register.
  const uint16_t ports[] = {0x0013, 0x0003, 0x001F, 0x0020, 0x002F, 0x0070, 0x007F,
                            0x0030, 0x003E, 0x0043, 0x0053, 0x0060, 0x0080, 0x00FF,
                            0xAB13};
  for (uint16_t port : ports) {
    SCOPED_TRACE(testing::Message() << std::hex << "port 0x" << port);
    // Leaves just this port's report in the list, so index 0 below cannot be an earlier one.
    warnings_.Clear();
    EXPECT_EQ(PortIn(port), 0xFF);
    ASSERT_EQ(warnings_.Texts().size(), 1u);
    EXPECT_EQ(warnings_.Texts()[0], InputReport(port));
  }
  // The last port's report is still held here; the literal checks the helper's own formatting and
  // that the high byte is printed.
  EXPECT_EQ(warnings_.Texts()[0], "Invalid Input AB13 at 00004321");
}

TEST_F(PortMapTest, WritesToInputPortsAndHolesAreReportedAndChangeNothing) {
  const uint16_t ports[] = {0x0000, 0x0001, 0x0002, 0x000C, 0x0010, 0x0011, 0x0012,
                            0x001E, 0x0060, 0x0080, 0x00FF, 0x0103, 0x0113, 0x1003};
  for (uint16_t port : ports) {
    SCOPED_TRACE(testing::Message() << std::hex << "port 0x" << port);
    warnings_.Clear();
    // 0x5A has bit 4 set and bit 0 clear, so a write that strayed into the control latch would
    // turn both flags true and fail the checks after the loop.
    PortOut(port, 0x5A);
    ASSERT_EQ(warnings_.Texts().size(), 1u);
    EXPECT_EQ(warnings_.Texts()[0], OutputReport(port, 0x5A));
  }
  EXPECT_EQ(warnings_.Texts()[0], "Invalid Output 1003:5A at 00004321");
  EXPECT_EQ(InputLatch00, 0xFE);
  EXPECT_EQ(InputLatch01, 0xFB);
  EXPECT_EQ(InputLatch11, 0xEF);
  EXPECT_EQ(InputLatch12, 0x7F);
  EXPECT_FALSE(NmiEnable);
  EXPECT_FALSE(ReelSelect);
  EXPECT_EQ(PaletteDirty, 0);
}

// Here all sixteen bits count, unlike the ports that ignore the high byte: 0x0103 shares its low
// byte with 0x0003 and is still reported.
TEST_F(PortMapTest, OnlyTheFullPorts0003And0013AreIgnoredSilently) {
  PortOut(0x0003, 0x12);
  PortOut(0x0013, 0x34);
  EXPECT_EQ(warnings_.Count(), 0u);
  PortOut(0x0103, 0x56);
  ASSERT_EQ(warnings_.Texts().size(), 1u);
  EXPECT_EQ(warnings_.Texts()[0], "Invalid Output 0103:56 at 00004321");
}

TEST_F(PortMapTest, MeterOutputsAreAcceptedWithoutEffect) {
  for (unsigned port = 0x20; port <= 0x2F; ++port) PortOut(static_cast<uint16_t>(port), 0x3E);
  EXPECT_EQ(warnings_.Count(), 0u);
  EXPECT_FALSE(NmiEnable);
  EXPECT_FALSE(ReelSelect);
  EXPECT_EQ(PaletteDirty, 0);
}

// Bit 4 drives NmiEnable directly and bit 0 drives ReelSelect inverted: 0xEF clears both, 0xFE
// sets both. The other bits have no effect on the flags, nor do the low four port bits or the high
// byte.
TEST_F(PortMapTest, ControlLatchSetsBothFlagsOnEveryWrite) {
  struct { uint16_t port; uint8_t value; bool nmi; bool threeReels; } const writes[] = {
      {0x0070, 0x11, true, false},  {0x0070, 0x10, true, true},  {0x007F, 0x01, false, false},
      {0x0075, 0x00, false, true},  {0xFF7A, 0xEF, false, false}, {0x0070, 0xFE, true, true},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << int{w.value} << " to 0x" << w.port);
    // Start from the opposite state, so a flag that is not rewritten shows.
    NmiEnable = !w.nmi;
    ReelSelect = !w.threeReels;
    PortOut(w.port, w.value);
    EXPECT_EQ(NmiEnable, w.nmi);
    EXPECT_EQ(ReelSelect, w.threeReels);
  }
  EXPECT_EQ(warnings_.Count(), 0u);
}

TEST_F(PortMapTest, SoundGeneratorRegistersAreReachedThroughItsPorts) {
  // Address at any even port 0x30..0x3E, data at any odd one.
  PortOut(0x0030, 0);
  PortOut(0x0031, 0x5A);
  PortOut(0x003E, 2);
  PortOut(0xFF3F, 0xA7);
  // Going back to register 0 after register 2 was written shows that the two bytes are kept apart.
  PortOut(0x0034, 0);
  EXPECT_EQ(PortIn(0x0035), 0x5A);
  PortOut(0x0032, 2);
  EXPECT_EQ(PortIn(0x003B), 0xA7);
  EXPECT_EQ(warnings_.Count(), 0u);
}

TEST_F(PortMapTest, SoundGeneratorPortsReadTheirDipBanks) {
  PortOut(0x0030, 14);
  EXPECT_EQ(PortIn(0x0031), 0x87);
  PortOut(0x0030, 15);
  EXPECT_EQ(PortIn(0x003F), 0x07);
  EXPECT_EQ(warnings_.Count(), 0u);
}

// Both palette memories behave alike, each behind its own port triple.
struct PaletteCase {
  // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  PaletteRam* ram;
  PaletteRam* other;
  // Its low two bits must be zero, so that adding 1 or 2 does not carry into the alias bits.
  uint16_t indexPort;  // data at +1, mask at +2
};

class PaletteTest : public PortMapTest, public ::testing::WithParamInterface<PaletteCase> {
 protected:
  PaletteRam& Ram() const { return *GetParam().ram; }
  uint16_t Port(unsigned offset) const { return static_cast<uint16_t>(GetParam().indexPort + offset); }
  // Takes a colour number, but Index counts single components: colour 5 puts Index at 15.
  void SetIndex(uint8_t colour) { PortOut(Port(0), colour); }
  // Stores one component and moves Index on by one, provided the mask is nonzero.
  void WriteData(uint8_t value) { PortOut(Port(1), value); }
  uint8_t ReadData() { return PortIn(Port(1)); }
  // Gives Index / 3 cut to eight bits, so it does not tell which component of the colour is next.
  uint8_t ReadIndex() { return PortIn(Port(0)); }
  void SetMask(uint8_t mask) { PortOut(Port(2), mask); }

  void TearDown() override {
    // Nothing may leak into the other memory.
    const PaletteRam& other = *GetParam().other;
    for (unsigned n = 0; n < 1024; ++n) ASSERT_EQ(other.Data[n], 0) << n;
    EXPECT_EQ(other.Index, 0);
    EXPECT_EQ(other.Mask, 0);
    // Holds for the whole test, so a palette test may not touch a port that raises a report.
    EXPECT_EQ(warnings_.Count(), 0u);
  }
};

TEST_P(PaletteTest, MaskReadsBack) {
  SetMask(0x3C);
  EXPECT_EQ(PortIn(Port(2)), 0x3C);
  // The mask register also answers at the three aliases of its port.
  EXPECT_EQ(PortIn(static_cast<uint16_t>(Port(2) ^ 0x0C)), 0x3C);
}

TEST_P(PaletteTest, MaskZeroBlocksDataAccessesWithoutMovingTheIndex) {
  SetIndex(5);
  // Poked in directly, because the zero mask would block a write through the port. Once the mask
  // is 1 it reads as 0x80 >> 2 = 0x20.
  Ram().Data[15] = 0x80;
  SetMask(0);
  EXPECT_EQ(ReadData(), 0xFF);
  WriteData(0x12);
  EXPECT_EQ(Ram().Data[15], 0x80);
  EXPECT_EQ(Ram().Index, 15);
  EXPECT_EQ(ReadIndex(), 5);
  EXPECT_EQ(PaletteDirty, 0);
  SetMask(1);
  EXPECT_EQ(ReadData(), 0x20);
  EXPECT_EQ(Ram().Index, 16);
}

TEST_P(PaletteTest, StoredWritesKeepSixBitsShiftedUp) {
  SetMask(0xFF);
  struct { uint8_t written; uint8_t stored; uint8_t read; } const cases[] = {
      {0x00, 0x00, 0x00}, {0x3F, 0xFC, 0x3F}, {0x7F, 0xFC, 0x3F},
      {0x40, 0x00, 0x00}, {0xC1, 0x04, 0x01}, {0x2A, 0xA8, 0x2A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << int{c.written});
    SetIndex(7);
    PaletteDirty = 0;
    WriteData(c.written);
    EXPECT_EQ(Ram().Data[21], c.stored);
    EXPECT_EQ(PaletteDirty, -1);
    // The write moved Index on to 22, so it has to be set back to 21 before reading.
    SetIndex(7);
    EXPECT_EQ(ReadData(), c.read);
  }
}

TEST_P(PaletteTest, FullPaletteReadsBackAndIndexCountsColours) {
  SetMask(0xFF);
  SetIndex(0);
  for (unsigned n = 0; n < 768; ++n) {
    WriteData(static_cast<uint8_t>(n * 37 + 5));
    if (n % 3 == 2) {
      // After the last colour the count is 256, which both sides cut to 0.
      ASSERT_EQ(ReadIndex(), static_cast<uint8_t>(n / 3 + 1)) << n;
    }
  }
  // Shifting left by two and cutting to a byte drops the top two bits, as masking with 0x3F first
  // would: for n = 10, 375 gives 0xDC, read back as 0x37.
  for (unsigned n = 0; n < 768; ++n) ASSERT_EQ(Ram().Data[n], static_cast<uint8_t>((n * 37 + 5) << 2)) << n;
  SetIndex(0);
  for (unsigned n = 0; n < 768; ++n) ASSERT_EQ(ReadData(), (n * 37 + 5) & 0x3F) << n;
}

TEST_P(PaletteTest, LastColourRunsOnIntoTheHiddenBytes) {
  SetMask(1);
  SetIndex(0xFF);
  EXPECT_EQ(Ram().Index, 765);
  for (uint8_t value : {uint8_t{0x01}, uint8_t{0x02}, uint8_t{0x03}, uint8_t{0x04}}) WriteData(value);
  EXPECT_EQ(Ram().Data[765], 0x04);
  EXPECT_EQ(Ram().Data[766], 0x08);
  EXPECT_EQ(Ram().Data[767], 0x0C);
  EXPECT_EQ(Ram().Data[768], 0x10);
  EXPECT_EQ(Ram().Index, 769);
  EXPECT_EQ(ReadIndex(), 0x00);  // 769 / 3 = 256, low 8 bits
}

TEST_P(PaletteTest, IndexWrapsFrom1023ToZeroAndShiftsTheComponentPhase) {
  SetMask(1);
  SetIndex(0xFF);
  // Colour 255 is the highest that can be set, so bytes past 767 are reached only by stepping: 258
  // writes take Index from 765 to 1023.
  for (unsigned n = 765; n < 1023; ++n) WriteData(0);
  ASSERT_EQ(Ram().Index, 1023);
  // An R, G, B triple from here lands on bytes 1023, 0 and 1.
  WriteData(0x11);
  WriteData(0x22);
  WriteData(0x33);
  EXPECT_EQ(Ram().Data[1023], 0x44);
  EXPECT_EQ(Ram().Data[0], 0x88);
  EXPECT_EQ(Ram().Data[1], 0xCC);
  EXPECT_EQ(Ram().Index, 2);
  EXPECT_EQ(ReadIndex(), 0);
  // The next triple starts on colour 0's third byte.
  WriteData(0x01);
  WriteData(0x02);
  WriteData(0x03);
  EXPECT_EQ(Ram().Data[2], 0x04);
  EXPECT_EQ(Ram().Data[3], 0x08);
  EXPECT_EQ(Ram().Data[4], 0x0C);
  EXPECT_EQ(ReadIndex(), 1);
  // Reads wrap the same way.
  SetIndex(0xFF);
  for (unsigned n = 765; n < 1023; ++n) ReadData();
  EXPECT_EQ(ReadData(), 0x11);
  EXPECT_EQ(ReadData(), 0x22);
  EXPECT_EQ(Ram().Index, 1);
}

INSTANTIATE_TEST_SUITE_P(BothMemories, PaletteTest,
                         ::testing::Values(PaletteCase{"A", &PaletteRamA, &PaletteRamB, 0x40},
                                           PaletteCase{"A_aliased", &PaletteRamA, &PaletteRamB, 0xFF4C},
                                           PaletteCase{"B", &PaletteRamB, &PaletteRamA, 0x50},
                                           PaletteCase{"B_aliased", &PaletteRamB, &PaletteRamA, 0x0154}),
                         [](const testing::TestParamInfo<PaletteCase>& param) { return std::string(param.param.name); });

}  // namespace
