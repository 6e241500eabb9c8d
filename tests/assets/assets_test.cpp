// The carried pictures, texts and sound: the finished frame picture, label
// placement and colours, the key help layout, the font's coverage of the
// Big5 texts, the key sound record and the strip's pressed images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/packed_block.h"
#include "runtime/input.h"
#include "runtime/key_sound.h"
#include "support/host.h"
#include "shell/shell_state.h"
#include "video/compose.h"
#include "video/frame_layout.h"
#include "video/images.h"
#include "video/key_help_screen.h"
#include "video/string_table.h"
#include "video/text.h"

namespace {

// Unpacks the carried picture and returns its pixels without the header, still in the indices it
// is stored with. Tests that finish the picture start from here.
std::vector<uint8_t> StoredFrame() {
  BlockCursor cursor{FramePicture, FramePicture + FramePictureSize};
  std::unique_ptr<uint8_t[]> buffer;
  EXPECT_EQ(UnpackBlockNew(cursor, buffer, FrameBytes), 1);
  EXPECT_EQ(cursor.Length, FrameBytes);
  // The pointer pair copies the pixels into the vector before the buffer is freed on return.
  return {buffer.get() + FrameHeaderBytes, buffer.get() + FrameBytes};
}

// Bounds are inclusive: 64..575 is 512 columns and 90..473 is 384 rows.
bool InHole(int x, int y) { return x >= 64 && x <= 575 && y >= 90 && y <= 473; }


}  // namespace

TEST(FramePicture, StoredHeaderAndOnlyPictureIndicesZeroToSeven) {
  BlockCursor cursor{FramePicture, FramePicture + FramePictureSize};
  std::unique_ptr<uint8_t[]> buffer;
  ASSERT_EQ(UnpackBlockNew(cursor, buffer, FrameBytes), 1);
  // The header starts with width and height, each a little-endian 32-bit number.
  EXPECT_EQ(ReadLe32(buffer.get()), 640u);
  EXPECT_EQ(ReadLe32(buffer.get() + 4), 480u);
  // Stops at the first index above 7 and prints its offset, header bytes included.
  for (size_t i = FrameHeaderBytes; i < FrameBytes; ++i) ASSERT_LE(buffer[i], 7) << i;
}

TEST(FramePicture, FinishedPictureHasOnlyReservedEntriesAndExactlyTheHoleTransparent) {
  // The language changes which label texts are drawn, so both finished pictures are checked.
  for (int chinese : {0, 1}) {
    // FinishFramePicture works in place, so each language needs a fresh copy of the stored pixels.
    std::vector<uint8_t> px = StoredFrame();
    FinishFramePicture(px.data(), FramePictureWidth, FramePictureHeight, chinese);
    for (int y = 0; y < FramePictureHeight; ++y)
      for (int x = 0; x < FramePictureWidth; ++x) {
        const uint8_t p = px[y * FramePictureWidth + x];
        // Checks both directions: a hole pixel that is not 0 fails, and so does a 0 or other low
        // index outside the hole.
        if (InHole(x, y)) ASSERT_EQ(p, 0) << x << "," << y;
        else ASSERT_GE(p, 249) << x << "," << y << " chinese " << chinese;
      }
  }
}

TEST(FramePicture, AStoredPlaceholderIndexEndsTransparent) {
  std::vector<uint8_t> px(FramePictureWidth * FramePictureHeight, 3);
  // Pixels 5 and 6 lie in row 0, above the first label, so no label text can hide the result. Only
  // pixel 5 holds the placeholder; its neighbour shows what the plain fill turns into.
  px[5] = 255;
  FinishFramePicture(px.data(), FramePictureWidth, FramePictureHeight, 0);
  EXPECT_EQ(px[5], 0);
  EXPECT_EQ(px[6], 251);
}

// The finished picture is the one that whole-picture passes give: the hole
// set aside, each group drawn and recoloured, the hole back, every index
// remapped. Checked on the stored picture and on one with 0s and
// placeholders everywhere, the label rows included.
TEST(FramePicture, FinishedAsByWholePicturePasses) {
  auto byWholePasses = [](std::vector<uint8_t> px, int chinese) {
    auto replace = [&](uint8_t from, uint8_t to) { std::replace(px.begin(), px.end(), from, to); };
    replace(0, 255);
    for (int group = 1; group <= LabelGroupCount; ++group) {
      DrawLabelGroup(px.data(), FramePictureWidth, FramePictureHeight, group, chinese);
      replace(0, LabelGroupColour[group]);
    }
    replace(255, 0);
    for (uint8_t& p : px) p = FrameRemapTable[p];
    return px;
  };
  std::vector<uint8_t> speckled(FramePictureWidth * FramePictureHeight);
  for (size_t i = 0; i < speckled.size(); ++i) speckled[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  for (const std::vector<uint8_t>& stored : {StoredFrame(), speckled})
    for (int chinese : {0, 1}) {
      std::vector<uint8_t> px = stored;
      FinishFramePicture(px.data(), FramePictureWidth, FramePictureHeight, chinese);
      EXPECT_TRUE(px == byWholePasses(stored, chinese)) << "chinese " << chinese;
    }
}

TEST(FramePicture, RemapTableFollowsItsRuns) {
  // Most runs are probed at both ends, such as 56 and 103 for entry 252, with 55 and 104 just
  // outside, so a border shifted by one shows up.
  const struct {
    int Index, Entry;
  } cases[] = {{0, 0},     {1, 249},   {7, 255},   {8, 251},   {55, 251},  {56, 252},
               {103, 252}, {104, 251}, {199, 251}, {200, 249}, {244, 249}, {245, 252},
               {246, 251}, {247, 251}, {248, 249}, {249, 250}, {255, 250}};
  for (const auto& c : cases) EXPECT_EQ(FrameRemapTable[c.Index], c.Entry) << c.Index;
}

// Each label's glyph pixels, found by drawing it alone, carry its group's
// colour in the finished picture.
TEST(FramePicture, LabelsTakeTheirGroupColours) {
  const uint8_t want[] = {0, 252, 249, 254, 253};
  for (int chinese : {0, 1}) {
    std::vector<uint8_t> px = StoredFrame();
    FinishFramePicture(px.data(), FramePictureWidth, FramePictureHeight, chinese);
    for (const FrameLabel& label : StringTable) {
      std::vector<uint8_t> alone(FramePictureWidth * FramePictureHeight, 9);
      const char* text = LabelText(label, chinese);
      const LabelLayout at = LayOutLabel(label, chinese);
      DrawText(PixelTarget{alone.data(), FramePictureWidth, FramePictureHeight, FramePictureWidth},
               at.X, at.Y, text, std::strlen(text), 0, -1, at.Spacing);
      int inked = 0;
      for (size_t i = 0; i < alone.size(); ++i)
        if (alone[i] == 0) {
          ++inked;
          ASSERT_EQ(px[i], want[label.Group]) << text << " chinese " << chinese;
        }
      EXPECT_GT(inked, 0) << text;
    }
  }
}

// The ink of a text drawn alone at (0, 0): its first and last columns.
struct InkSpan {
  int First = -1, Last = -1;
};
InkSpan InkOf(const char* text, TextSpacing spacing = TextSpacing::Normal) {
  std::vector<uint8_t> canvas(256 * FontHeight, 9);
  DrawText(PixelTarget{canvas.data(), 256, FontHeight, 256}, 0, 0, text, std::strlen(text), 0, -1, spacing);
  InkSpan span;
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < FontHeight; ++y)
      if (canvas[y * 256 + x] == 0) {
        if (span.First < 0) span.First = x;
        span.Last = x;
      }
  return span;
}

// Every centred label's ink stands inside its box with a blank column to
// spare on each side, in both languages: "Yourself" in its legend box too.
TEST(FramePicture, EveryCentredLabelFitsItsBox) {
  for (int chinese : {0, 1})
    for (const FrameLabel& label : StringTable) {
      if (label.Kind != LabelKind::Centred) continue;
      const LabelLayout at = LayOutLabel(label, chinese);
      const InkSpan ink = InkOf(LabelText(label, chinese), at.Spacing);
      EXPECT_GT(at.X + ink.First, label.X) << label.English << " chinese " << chinese;
      EXPECT_LT(at.X + ink.Last, label.X + label.W - 1) << label.English << " chinese " << chinese;
    }
  // Set tight only where the normal spacing would not fit.
  const FrameLabel& yourself = StringTable[15];
  ASSERT_STREQ(yourself.English, "Yourself");
  EXPECT_GT(MeasureText(yourself.English).Width, yourself.W);
  EXPECT_EQ(LayOutLabel(yourself, 0).Spacing, TextSpacing::Tight);
  EXPECT_EQ(LayOutLabel(StringTable[16], 0).Spacing, TextSpacing::Normal);  // "Key In"
}

// Tight spacing still keeps a blank pixel between neighbouring inks in
// every row and the rows beside it; only corners may meet.
TEST(Text, TightSpacingKeepsInksApart) {
  for (const char* text : {"Yourself", "Key In", "K Out", "Enjoy", "WAVE", "To", "rf"}) {
    const size_t length = std::strlen(text);
    EXPECT_LE(MeasureText(text, length, TextSpacing::Tight).Width, MeasureText(text).Width) << text;
    EXPECT_GE(MeasureText(text, length, TextSpacing::Tight).Width, MeasureText(text).Width - 2 * int(length)) << text;
    // Drawn one character at a time in alternate colours, two colours
    // never touch side by side or one above the other.
    std::vector<uint8_t> both(128 * FontHeight, 9);
    for (size_t i = 0; i < length; ++i) {
      // Each character where the whole text put it: the pen after the
      // prefix, less the prefix's own last advance plus nothing.
      const int32_t prefix = MeasureText(text, i + 1, TextSpacing::Tight).Width;
      const int32_t own = MeasureText(text + i, 1).Width;
      const int32_t x = prefix - own;
      std::vector<uint8_t> one(both.size(), 9);
      DrawText(PixelTarget{one.data(), 128, FontHeight, 128}, x, 0, text + i, 1, 0, -1);
      for (size_t p = 0; p < one.size(); ++p)
        if (one[p] == 0) both[p] = static_cast<uint8_t>(i % 2 ? 2 : 3);
    }
    auto touch = [&](int y, int c, int y2, int c2) {
      if (y2 >= FontHeight || c2 >= 128) return false;
      const uint8_t a = both[y * 128 + c], b = both[y2 * 128 + c2];
      return a != 9 && b != 9 && a != b;
    };
    for (int y = 0; y < FontHeight; ++y)
      for (int c = 0; c < 128; ++c) {
        EXPECT_FALSE(touch(y, c, y, c + 1)) << text << " at " << c << "," << y;
        EXPECT_FALSE(touch(y, c, y + 1, c)) << text << " at " << c << "," << y;
      }
    // Drawn opaque, the cells leave no hole where characters were kerned.
    std::vector<uint8_t> opaque(128 * FontHeight, 9);
    DrawText(PixelTarget{opaque.data(), 128, FontHeight, 128}, 0, 0, text, length, 1, 0, TextSpacing::Tight);
    const int32_t width = MeasureText(text, length, TextSpacing::Tight).Width;
    for (int y = 0; y < FontHeight; ++y)
      for (int c = 0; c < width; ++c) EXPECT_NE(opaque[y * 128 + c], 9) << text << " at " << c << "," << y;
  }
}

// A half-width character beside a full-width one keeps two blank columns
// from its ink: "小(" of the key help ran together with one.
TEST(Text, HalfWidthBesideFullWidthKeepsTwoBlankColumns) {
  const struct {
    const char* Left;
    const char* Right;
  } pairs[] = {
      {"\xA4\x70", "("},  // 小(
      {"\xA4\x6A", "("},  // 大(
      {"/", "\xA4\x70"},  // /小
      {")", "\xA5\x6B"},  // )右
      {"C", "\xB0\xB1"},  // C停
  };
  for (const auto& p : pairs) {
    const std::string both = std::string(p.Left) + p.Right;
    const InkSpan left = InkOf(p.Left), whole = InkOf(both.c_str());
    // The right character's ink alone, drawn where the pair put it.
    const int32_t at = MeasureText(both.c_str()).Width - MeasureText(p.Right).Width;
    std::vector<uint8_t> canvas(256 * FontHeight, 9);
    DrawText(PixelTarget{canvas.data(), 256, FontHeight, 256}, at, 0, p.Right, 0, -1);
    int rightFirst = -1;
    for (int x = 0; x < 256 && rightFirst < 0; ++x)
      for (int y = 0; y < FontHeight; ++y)
        if (canvas[y * 256 + x] == 0) rightFirst = x;
    EXPECT_GE(rightFirst - left.Last - 1, 2) << both;
    EXPECT_EQ(whole.First, left.First);
  }
}

TEST(FramePicture, ChineseLabelsDifferAndKeyNamesAreShared) {
  for (const FrameLabel& label : StringTable) {
    // Group 3 holds key names, which read the same in both languages. The comparison is by
    // content, not by pointer.
    if (label.Group == 3) EXPECT_STREQ(label.Chinese, label.English);
    else EXPECT_STRNE(label.Chinese, label.English);
  }
}

// Negative differences tell truncation from rounding down: -13 / 2 is -6 and gives X 0, while
// rounding down would give -7 and X -1. In the last case (12 - 16) / 2 = -2 lifts Y from 342 to
// 340.
TEST(LabelPlacement, LeftAndCentredRulesTruncateTowardZero) {
  const struct {
    LabelKind Kind;
    int32_t X, Y, W, H, Tw, Th, WantX, WantY;
  } cases[] = {
      {LabelKind::Left, 28, 5, 0, 20, 200, 16, 28, 7},       // title band
      {LabelKind::Left, 18, 31, 0, 23, 400, 16, 18, 34},     // odd band: 7 / 2 = 3
      {LabelKind::Centred, 13, 60, 74, 23, 64, 16, 18, 63},  // fits
      {LabelKind::Centred, 582, 361, 52, 19, 64, 16, 576, 362},  // wider by 12: 6 to the left
      {LabelKind::Centred, 6, 342, 52, 19, 65, 16, 0, 343},  // wider by 13: -13 / 2 = -6
      {LabelKind::Centred, 6, 342, 52, 12, 10, 16, 27, 340},  // taller than its band
  };
  for (const auto& c : cases) {
    const LabelPlace at = PlaceLabel(c.Kind, c.X, c.Y, c.W, c.H, c.Tw, c.Th);
    EXPECT_EQ(at.X, c.WantX) << c.X << "," << c.Tw;
    EXPECT_EQ(at.Y, c.WantY) << c.Y << "," << c.Th;
  }
}

TEST(Text, FontCoversEveryFixedTextAndBig5DecodesToTheWrittenCharacters) {
  for (const FrameLabel& l : StringTable) {
    EXPECT_TRUE(FontCovers(l.Chinese)) << l.English;
    EXPECT_TRUE(FontCovers(l.English)) << l.English;
  }
  for (const KeyHelpRow& r : KeyHelpRows) {
    EXPECT_TRUE(FontCovers(r.KeyChinese) && FontCovers(r.FunctionChinese)) << r.KeyEnglish;
  }
  for (const KeyHelpTitle& t : KeyHelpTitles) EXPECT_TRUE(FontCovers(t.Text));
  // Coverage alone would accept a wrong escape that happens to have a glyph, so samples from the
  // tables are also decoded and compared with the characters they should spell.
  EXPECT_EQ(Utf8FromBig5(StringTable[0].Chinese), "休閒遊戲.僅供娛樂");
  EXPECT_EQ(Utf8FromBig5(StringTable[1].Chinese),
            "檔案 (F)     編輯 (E)     檢視 (V)     我的最愛 (A)     工具 (T)     說明 (H)");
  EXPECT_EQ(Utf8FromBig5(KeyHelpTitles[0].Text), "鍵盤功能");
  EXPECT_EQ(Utf8FromBig5(KeyHelpRows[0].FunctionChinese), "停 A/大(左)");
  EXPECT_EQ(Utf8FromBig5(KeyHelpRows[8].KeyChinese), "數字鍵區 ENTER");
  EXPECT_EQ(Utf8FromBig5(StringTable[15].Chinese), "愉快");
  EXPECT_EQ(Utf8FromBig5(ButtonLabels[3].Chinese), "停A");
  EXPECT_EQ(Utf8FromBig5(TitleTextChinese), "SELVARINTH   - 測試版本");
}

TEST(Text, MeasuresFullWidthAs16AndDrawsOnlyGlyphPixelsUnlessOpaque) {
  EXPECT_EQ(MeasureText("\xA4\x6A").Width, 16);  // one full-width character
  EXPECT_EQ(MeasureText("").Width, 0);
  EXPECT_EQ(MeasureText("ab").Height, FontHeight);
  uint8_t px[20 * 40];
  std::memset(px, 7, sizeof px);
  // 40 columns by 20 rows with a pitch of 40, so the pixel at (x, y) is px[y * 40 + x].
  const PixelTarget t{px, 40, 20, 40};
  DrawText(t, 2, 2, "\xA4\x6A", 9, -1);
  int nine = 0, other = 0;
  for (uint8_t p : px) (p == 9 ? nine : other)++;
  // A loose lower bound: the character must leave ink, whatever its exact shape.
  EXPECT_GT(nine, 10);
  EXPECT_EQ(px[0], 7);
  // Draws over the same place with background 0. The cell covers columns 2..17 and rows 2..17, so
  // column 18 must keep the 7.
  DrawText(t, 2, 2, "\xA4\x6A", 9, 0);
  EXPECT_EQ(px[2 * 40 + 2], 0);    // the cell's corner: background
  EXPECT_EQ(px[2 * 40 + 18], 7);   // just past the cell
  DrawText(t, -30, -30, "clipped", 9, 0);  // wholly outside: no write, no fault
  // Cut at two edges: the first character would reach column 50 and row 25, and the second starts
  // at column 51, past the right edge.
  DrawText(t, 35, 10, "\xA4\x6A\xA4\x6A", 9, -1);
}

TEST(KeyHelpScreen, RowsColoursAndColumnsInBothLanguages) {
  const struct {
    int Chinese;
    int Count;
    std::vector<int32_t> Columns;
  } cases[] = {{1, 32, {60, 220, 320}}, {0, 21, {120, 286}}};
  for (const auto& c : cases) {
    HelpText texts[HelpTextLimit];
    const int n = LayOutKeyHelp(c.Chinese, 64, 114, 640, texts);
    ASSERT_EQ(n, c.Count);
    const int titles = c.Chinese ? 2 : 1;
    // The English title comes last among the titles in both languages, hence titles - 1; the
    // Chinese one, when present, is entry 0.
    EXPECT_STREQ(texts[titles - 1].Text, "KEYBOARD MAPPINGS");
    for (int i = 0; i < titles; ++i) {
      EXPECT_EQ(texts[i].Colour, HelpYellow);
      EXPECT_EQ(texts[i].X, (640 - MeasureText(texts[i].Text).Width) / 2);
    }
    EXPECT_EQ(texts[titles - 1].Y, 114 + 30);
    if (c.Chinese) {
      EXPECT_EQ(texts[0].Y, 114 + 5);
    }
    for (size_t col = 0; col < c.Columns.size(); ++col)
      for (int row = 0; row < 10; ++row) {
        // Entries run column by column, so in Chinese the second column's first row is entry 2 +
        // 10 + 0 = 12.
        const HelpText& t = texts[titles + static_cast<int>(col) * 10 + row];
        EXPECT_EQ(t.X, 64 + c.Columns[col]);
        EXPECT_EQ(t.Y, 114 + KeyHelpRows[row].Y);
        EXPECT_EQ(t.Colour, row % 2 ? HelpCyan : HelpWhite);
      }
    // The first and last rows as plain numbers, independent of the table: 114 + 60 and 114 + 295.
    EXPECT_EQ(texts[titles].Y, 174);
    EXPECT_EQ(texts[titles + 9].Y, 409);
  }
  // The blank at the end is part of the text and is drawn as a cell of its own.
  EXPECT_STREQ(KeyHelpRows[0].FunctionEnglish, "STOP A / BIG   (LEFT) ");
}

TEST(KeySound, RecordHeaderLengthAndDecay) {
  const uint8_t* p = KeySoundImage;
  // Reads a little-endian 16-bit value at byte offset o.
  auto u16 = [&](size_t o) { return static_cast<unsigned>(p[o] | p[o + 1] << 8); };
  EXPECT_EQ(u16(0), 1u);
  EXPECT_EQ(u16(2), 1u);
  EXPECT_EQ(ReadLe32(p + 4), 44100u);
  // 88200 is 44100 samples of 2 bytes each.
  EXPECT_EQ(ReadLe32(p + 8), 88200u);
  EXPECT_EQ(u16(12), 2u);
  EXPECT_EQ(u16(14), 16u);
  EXPECT_EQ(u16(16), 0u);
  // 45612 bytes are 22806 samples of 16 bits, the count used below; they begin at offset 22, right
  // after this length.
  EXPECT_EQ(ReadLe32(p + 18), 45612u);
  extern const size_t KeySoundImageDataSize;
  EXPECT_EQ(KeySoundImageDataSize, KeySoundImageSize);
  // Largest magnitude among samples from..to - 1. The cast restores the sign: 0xFFFF is -1 and
  // counts as 1, not 65535.
  auto peak = [&](size_t from, size_t to) {
    int m = 0;
    for (size_t i = from; i < to; ++i)
      m = std::max(m, std::abs(static_cast<int16_t>(u16(22 + 2 * i))));
    return m;
  };
  // 441 samples are 10 ms at 44100 per second.
  EXPECT_GT(peak(0, 441), 0.6 * 32767);             // starts bright
  EXPECT_LT(peak(22806 - 441, 22806), 0.03 * 32767);  // ends below 3 %
  // Decays smoothly: each 10 ms block is no louder than the one before.
  for (size_t b = 2; b + 1 < 22806 / 441; ++b)
    EXPECT_LE(peak(b * 441, (b + 1) * 441), peak((b - 1) * 441, b * 441) + 200) << b;
}

TEST(ButtonImages, FacesBevelsAndPressedLabelOneLower) {
  for (int i = 0; i < 2 * ButtonCount; ++i) {
    const int w = ButtonWidths[i % ButtonCount];
    const uint8_t* r = ButtonImages[i].Released;
    const uint8_t* p = ButtonImages[i].Pressed;
    EXPECT_EQ(r[0], 252);                     // white upper left
    EXPECT_EQ(r[31 * w + w - 1], 249);        // black lower right
    EXPECT_EQ(r[30 * w + w - 2], 250);        // grey inside it
    EXPECT_EQ(p[0], 249);                     // inverted
    EXPECT_EQ(p[31 * w + w - 1], 252);
    int grey = 0, yellow = 0, firstGrey = -1, firstYellow = -1, firstColumn = w, lastColumn = -1;
    for (int y = 2; y < 30; ++y)
      for (int x = 2; x < w - 2; ++x) {
        if (r[y * w + x] == 250 && ++grey && firstGrey < 0) firstGrey = y;
        if (p[y * w + x] == 254 && ++yellow && firstYellow < 0) firstYellow = y;
        if (r[y * w + x] == 250) firstColumn = std::min(firstColumn, x), lastColumn = std::max(lastColumn, x);
        // A released label is grey on the silver face alone: a white line
        // beside it made it look disabled.
        ASSERT_TRUE(r[y * w + x] == 250 || r[y * w + x] == 251) << i << " at " << x << "," << y;
      }
    EXPECT_GT(grey, 8) << i;
    // Clear of the two-pixel bevel by a column on each side.
    EXPECT_GE(firstColumn, 3) << i;
    EXPECT_LE(lastColumn, w - 4) << i;
    EXPECT_EQ(grey, yellow) << i;
    EXPECT_EQ(firstYellow, firstGrey + 1) << i;
  }
}

TEST(ButtonImages, APressedButtonShowsItsPressedImageInTheStrip) {
  // Entry 10 is where the English set begins, matching the 10 + i lookups below.
  ButtonImageSet = 10;
  // The latch is shared state: it is saved here and put back once the strip is drawn. The other
  // nine buttons are expected released, so their latches must be idle when this test runs.
  uint8_t saved = *KeyTable[3].Latch;
  *KeyTable[3].Latch = static_cast<uint8_t>(0xFF & KeyTable[3].PressMask);
  DrawButtonStrip();
  *KeyTable[3].Latch = saved;
  // Left edge of the current button, the sum of the widths before it: button 3 starts at 48 + 48 +
  // 64 = 160.
  int x = 0;
  for (int i = 0; i < ButtonCount; ++i) {
    const uint8_t* want = i == 3 ? ButtonImages[10 + i].Pressed : ButtonImages[10 + i].Released;
    for (int y = 0; y < ButtonHeight; ++y)
      ASSERT_EQ(std::memcmp(&FrameBuffer[(224 + y) * FrameWidth + x], want + y * ButtonWidths[i],
                            ButtonWidths[i]),
                0)
          << "button " << i << " row " << y;
    x += ButtonWidths[i];
  }
}

TEST(CursorImages, FingertipHotSpotAndPressedTopRowsEmpty) {
  // Comparing the two truths checks both sides: columns 6..9 must be inked and the rest of the top
  // row transparent.
  for (int x = 0; x < CursorWidth; ++x) EXPECT_EQ(CursorReleased[x] != 0, x >= 6 && x <= 9) << x;
  EXPECT_NE(CursorReleased[CursorHotSpotX], 0);
  // The first 5 x 24 = 120 bytes are the top five rows.
  for (int i = 0; i < 5 * CursorWidth; ++i) EXPECT_EQ(CursorPressed[i], 0);
  for (int i = 0; i < CursorWidth * CursorHeight; ++i) {
    // Only transparent, black and white may appear in either cursor.
    EXPECT_TRUE(CursorReleased[i] == 0 || CursorReleased[i] == 249 || CursorReleased[i] == 252);
    EXPECT_TRUE(CursorPressed[i] == 0 || CursorPressed[i] == 249 || CursorPressed[i] == 252);
  }
}
