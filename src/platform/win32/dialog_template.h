#pragma once
// The shell's dialog templates in the binary form CreateDialogIndirectParamA
// reads: a DLGTEMPLATE header with its menu, class, title and font, then
// one DLGITEMTEMPLATE per control, each on a DWORD boundary, its class an
// atom (0xFFFF, then 0x0080 button or 0x0082 static). Strings are UTF-16
// from the program's code page, each on a WORD boundary.

#include <windows.h>

#include <vector>

#include "shell/dialog_templates.h"

namespace win32 {

inline constexpr WORD ButtonAtom = 0x0080;
inline constexpr WORD StaticAtom = 0x0082;

// DWORD storage, so that the template starts on a DWORD boundary.
std::vector<DWORD> BuildDialogTemplate(const DialogTemplate& dialogTemplate);

}  // namespace win32
