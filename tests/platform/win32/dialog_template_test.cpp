// The dialogs' templates in the binary form Windows reads, checked field by
// field against the layout: the header, the font, and each control on its
// DWORD boundary with its class atom.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/dialog_template.h"

namespace {

// The style names of the shell's templates are Windows' own values.
static_assert(dialog_style::Popup == WS_POPUP && dialog_style::Child == WS_CHILD &&
              dialog_style::Visible == WS_VISIBLE && dialog_style::TabStop == WS_TABSTOP);
static_assert(dialog_style::ModalFrame == DS_MODALFRAME && dialog_style::SetFont == DS_SETFONT);
static_assert(dialog_style::StaticCentre == SS_CENTER && dialog_style::StaticCentreImage == SS_CENTERIMAGE &&
              dialog_style::StaticSunken == SS_SUNKEN);
static_assert(dialog_style::PushButton == BS_PUSHBUTTON && dialog_style::DefaultPushButton == BS_DEFPUSHBUTTON &&
              dialog_style::ButtonCentre == BS_CENTER && dialog_style::ButtonVCentre == BS_VCENTER &&
              dialog_style::ButtonMultiline == BS_MULTILINE);
static_assert(OkCommand == IDOK);

// Reads the template back word by word.
class Reader {
 public:
  // Borrows the vector's storage, so the vector must outlive the reader; both tests keep it in a
  // local declared just before. Each DWORD counts as two words: 31 DWORDs give 62.
  explicit Reader(const std::vector<DWORD>& bytes)
      : words_(reinterpret_cast<const uint16_t*>(bytes.data())), count_(bytes.size() * 2) {}
  uint16_t Word() {
    // Reading past the end records a failure but carries on: the zero returned leaves the position
    // alone and also ends String(), so a template that is too short can't loop forever.
    EXPECT_LT(at_, count_);
    return at_ < count_ ? words_[at_++] : 0;
  }
  uint32_t Dword() {
    // The low half is read in its own statement because C++ doesn't fix the order in which the
    // operands of | are evaluated.
    const uint32_t low = Word();
    return low | static_cast<uint32_t>(Word()) << 16;
  }
  int16_t Short() { return static_cast<int16_t>(Word()); }
  std::string String() {
    std::string s;
    // The terminating zero is consumed too, so the next read starts at the following field.
    for (uint16_t w; (w = Word()) != 0;) s += w < 0x80 ? static_cast<char>(w) : '?';
    return s;
  }
  size_t ByteOffset() const { return at_ * 2; }
  // An odd word position moves up by one. As count_ is even, this can't pass the end, and Left()
  // can't wrap below zero.
  void AlignToDword() { at_ += at_ % 2; }
  size_t Left() const { return count_ - at_; }

 private:
  const uint16_t* words_;
  size_t count_;
  size_t at_ = 0;
};

struct ExpectedControl {
  uint16_t Id;
  WORD Atom;
  int16_t X, Y, Width, Height;
  DWORD Style;
  const char* Text;
};

struct ExpectedDialog {
  const char* Name;
  const DialogTemplate* Template;
  int16_t Width, Height;
  std::vector<ExpectedControl> Controls;
};

TEST(DialogTemplate, TheBytesFollowTheLayout) {
  constexpr DWORD Shown = WS_CHILD | WS_VISIBLE;
  constexpr DWORD Button = Shown | WS_TABSTOP | BS_CENTER | BS_VCENTER | BS_MULTILINE;
  const ExpectedDialog dialogs[] = {
      {"operation method", &OperationMethodTemplate, 200, 110,
       {
           {1024, 0x0082, 7, 7, 186, 18, Shown | SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN, ""},
           {1026, 0x0080, 105, 31, 88, 72, Button | BS_DEFPUSHBUTTON, ""},
           {1025, 0x0080, 7, 31, 88, 72, Button | BS_PUSHBUTTON, ""},
       }},
      {"please wait", &WaitTemplate, 166, 46,
       {
           {1024, 0x0082, 7, 5, 152, 16, Shown | SS_CENTER | SS_CENTERIMAGE, ""},
           {0xFFFF, 0x0082, 7, 25, 152, 16, Shown | SS_CENTER | SS_CENTERIMAGE, "Setup System, Please Wait......"},
       }},
  };
  for (const ExpectedDialog& e : dialogs) {
    SCOPED_TRACE(e.Name);
    const std::vector<DWORD> bytes = win32::BuildDialogTemplate(*e.Template);
    Reader r(bytes);
    EXPECT_EQ(r.Dword(), static_cast<DWORD>(WS_POPUP | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(r.Dword(), 0u);  // extended style
    EXPECT_EQ(r.Word(), e.Controls.size());
    EXPECT_EQ(r.Short(), 0);
    EXPECT_EQ(r.Short(), 0);
    EXPECT_EQ(r.Short(), e.Width);
    EXPECT_EQ(r.Short(), e.Height);
    EXPECT_EQ(r.Word(), 0);  // no menu
    EXPECT_EQ(r.Word(), 0);  // the standard dialog class
    EXPECT_EQ(r.String(), "");
    // The point size and face name are present because the style carries DS_SETFONT.
    EXPECT_EQ(r.Word(), 10);  // points
    EXPECT_EQ(r.String(), "System");
    for (const ExpectedControl& c : e.Controls) {
      SCOPED_TRACE(c.Id);
      // The header with its font takes 20 words, so the first control starts at byte 40 without
      // padding. A control with empty text takes 13 words and ends at word 33; the next one starts
      // at word 34, byte 68.
      r.AlignToDword();
      EXPECT_EQ(r.ByteOffset() % 4, 0u);
      EXPECT_EQ(r.Dword(), c.Style);
      EXPECT_EQ(r.Dword(), 0u);
      EXPECT_EQ(r.Short(), c.X);
      EXPECT_EQ(r.Short(), c.Y);
      EXPECT_EQ(r.Short(), c.Width);
      EXPECT_EQ(r.Short(), c.Height);
      EXPECT_EQ(r.Word(), c.Id);
      EXPECT_EQ(r.Word(), 0xFFFF);  // the class is an atom
      EXPECT_EQ(r.Word(), c.Atom);
      EXPECT_EQ(r.String(), c.Text);
      EXPECT_EQ(r.Word(), 0);  // no creation data
    }
    // The first dialog ends after 61 words, which need 31 DWORDs, so one word is left over.
    EXPECT_LE(r.Left(), 1u);  // at most the padding to a DWORD
  }
}

TEST(DialogTemplate, TextsComeFromTheCodePageAndWithoutAFontThereIsNone) {
  const DialogControl controls[] = {{7, ControlClass::Button, 1, 2, 3, 4, WS_CHILD, "a\xE9"}};
  // The negative x shows that coordinates keep their sign: -3 is stored as 0xFFFD and Short()
  // turns it back.
  const DialogTemplate t{WS_POPUP, 0, -3, 4, 50, 60, "T", "System", 10, 1, controls};
  DialogTemplate noFont = t;
  // The copy keeps its font name and size, so the missing style bit alone must leave the font out.
  noFont.Style = WS_POPUP;
  for (const DialogTemplate* d : std::vector<const DialogTemplate*>{&t, &noFont}) {
    const std::vector<DWORD> bytes = win32::BuildDialogTemplate(*d);
    Reader r(bytes);
    r.Dword();
    r.Dword();
    r.Word();
    EXPECT_EQ(r.Short(), -3);
    r.Short();
    r.Short();
    r.Short();
    r.Word();
    r.Word();
    EXPECT_EQ(r.String(), "T");
    // With the font the header ends at word 21, without it at word 13; both are odd, so the
    // control needs padding either way.
    if (d->Style & DS_SETFONT) {
      r.Word();
      r.String();
    }
    r.AlignToDword();
    EXPECT_EQ(r.Dword(), static_cast<DWORD>(WS_CHILD));
    // Skips the extended style, two words, and the four of position and size, to reach the id.
    for (int i = 0; i < 6; ++i) r.Word();
    EXPECT_EQ(r.Word(), 7);
    r.Word();
    r.Word();
    // The code page's character, not the byte.
    wchar_t wide[4] = {};
    // The expected character is worked out at run time because CP_ACP depends on the machine.
    MultiByteToWideChar(CP_ACP, 0, "a\xE9", 2, wide, 4);
    EXPECT_EQ(r.Word(), 'a');
    EXPECT_EQ(r.Word(), static_cast<uint16_t>(wide[1]));
    EXPECT_EQ(r.Word(), 0);
  }
}

}  // namespace
