// Placeholder until the sound generator lands in this file.
#include "board/psg.h"
void PsgInit(int32_t) {}
void PsgWriteAddress(uint8_t) {}
void PsgWriteData(uint8_t) {}
uint8_t PsgReadData() { return 0xFF; }
void PsgWriteRegister(unsigned, uint8_t) {}
void PsgRender(int16_t*, int) {}
