// The stored operator-key sound: the record assets/sound/key_sound.cpp
// writes at build time, embedded as KeySoundImageData.
#include "runtime/key_sound.h"

extern const uint8_t KeySoundImageData[];
extern const size_t KeySoundImageDataSize;

const uint8_t* const KeySoundImage = KeySoundImageData;
