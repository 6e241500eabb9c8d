// The program's texts are byte strings in its code page: ASCII, and Big5
// for the Chinese ones. SDL wants UTF-8.

#include <iconv.h>

#include <cstring>
#include <vector>

#include "platform/sdl/host.h"

namespace sdl {
namespace {

bool IsUtf8(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    int follow = 0;
    if (*p < 0x80) follow = 0;
    else if ((*p & 0xE0) == 0xC0) follow = 1;
    else if ((*p & 0xF0) == 0xE0) follow = 2;
    else if ((*p & 0xF8) == 0xF0) follow = 3;
    else return false;
    ++p;
    for (int i = 0; i < follow; ++i, ++p)
      if ((*p & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

std::string Utf8(const char* text) {
  if (!text) return {};
  if (IsUtf8(text)) return text;
  iconv_t cd = iconv_open("UTF-8", "CP950");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  const size_t length = std::strlen(text);
  std::vector<char> in(text, text + length);
  std::vector<char> out(length * 4 + 4);
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = length, outLeft = out.size() - 1;
  while (inLeft > 0) {
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
    // A byte the code page does not know shows as a question mark.
    if (outLeft == 0) break;
    *outPtr++ = '?';
    --outLeft;
    ++inPtr;
    --inLeft;
  }
  iconv_close(cd);
  return std::string(out.data(), static_cast<size_t>(outPtr - out.data()));
}

}  // namespace sdl
