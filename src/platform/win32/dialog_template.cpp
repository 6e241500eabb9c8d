/*
 * Serialises a dialog description into the binary template Windows reads, the header first and
 * then each control. BuildDialogTemplate appends the fields through a TemplateWriter, which stores
 * 16-bit words, so DWORD alignment is just an even word count. The order of the calls is the
 * format itself and must not change.
 */
#include "platform/win32/dialog_template.h"

#include <cstdint>
#include <cstring>

namespace win32 {
namespace {

class TemplateWriter {
 public:
  void Word(uint16_t w) { words_.push_back(w); }
  void Dword(uint32_t d) {
    // Low half first, as little-endian memory holds a DWORD: 0x00010002 becomes 0x0002, 0x0001.
    Word(static_cast<uint16_t>(d & 0xFFFF));
    Word(static_cast<uint16_t>(d >> 16));
  }
  void Short(int16_t s) { Word(static_cast<uint16_t>(s)); }
  // A string in the program's code page, as UTF-16 with its terminator.
  void String(const char* text) {
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    // Null and empty text write the terminator alone; MultiByteToWideChar fails on a zero length.
    if (length > 0) {
      // With an explicit length the count leaves out the terminator, which Word(0) adds below.
      const int wide = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
      const size_t at = words_.size();
      words_.resize(at + static_cast<size_t>(wide));
      MultiByteToWideChar(CP_ACP, 0, text, length, reinterpret_cast<wchar_t*>(words_.data() + at), wide);
    }
    Word(0);
  }
  void AlignToDword() {
    if (words_.size() % 2) Word(0);
  }
  std::vector<DWORD> Take() {
    AlignToDword();
    std::vector<DWORD> out(words_.size() / 2);
    std::memcpy(out.data(), words_.data(), words_.size() * sizeof(uint16_t));
    return out;
  }

 private:
  std::vector<uint16_t> words_;
};

}  // namespace

std::vector<DWORD> BuildDialogTemplate(const DialogTemplate& t) {
  TemplateWriter out;
  out.Dword(t.Style);
  out.Dword(t.ExtendedStyle);
  out.Word(t.ControlCount);
  out.Short(t.X);
  out.Short(t.Y);
  out.Short(t.Width);
  out.Short(t.Height);
  out.Word(0);  // no menu
  out.Word(0);  // the standard dialog class
  out.String(t.Title);
  // The reader expects these two fields only when the style bit is set.
  if (t.Style & dialog_style::SetFont) {
    out.Word(t.PointSize);
    out.String(t.Font);
  }
  for (uint16_t i = 0; i < t.ControlCount; ++i) {
    const DialogControl& c = t.Controls[i];
    // The strings before may end on an odd word.
    out.AlignToDword();
    out.Dword(c.Style);
    out.Dword(0);  // extended style
    out.Short(c.X);
    out.Short(c.Y);
    out.Short(c.Width);
    out.Short(c.Height);
    out.Word(c.Id);
    out.Word(0xFFFF);
    out.Word(c.Class == ControlClass::Button ? ButtonAtom : StaticAtom);
    out.String(c.Text);
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace win32
