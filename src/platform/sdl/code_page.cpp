// The program's texts are byte strings in its code page: ASCII, and Big5
// for the Chinese ones. SDL wants UTF-8; the font carries the Unicode
// character of every glyph, so no table of the host is needed.

#include "platform/sdl/host.h"
#include "video/text.h"

namespace sdl {

std::string Utf8(const char* text) { return TextToUtf8(text); }

}  // namespace sdl
