#pragma once
// The language of the texts, the button pictures and the title, from a
// language identifier (platform/language.h gives the system's).

#include <cstdint>

// UseChinese, ButtonImageSet and TitleText from `languageId`.
void ChooseLanguage(uint32_t languageId);
