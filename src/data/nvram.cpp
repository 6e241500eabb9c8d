/*
 * Carries the NVRAM between Memory and its file, with a stack buffer holding the stored form in
 * between. Loading translates through one table and saving through its inverse, a pairing checked
 * at compile time. Only a load that gets past the error check sets NvramLoaded.
 */
#include "data/nvram.h"

#include <cerrno>
#include <cstring>

#include "board/memory.h"
#include "data/data_file.h"
#include "platform/warning.h"

namespace {

constexpr bool TablesAreInverse() {
  for (unsigned v = 0; v < 256; ++v)
    if (NvramLoadTable[NvramSaveTable[v]] != v) return false;
  return true;
}
static_assert(TablesAreInverse(), "a byte saved must load as itself");

}  // namespace

void LoadNvram() {
  uint8_t stored[NvramSize];
  DataFileStatus status;
  const size_t n = ReadDataFile(NvramName, stored, NvramSize, &status);
  const bool missing = !status.Opened && status.Error == ENOENT;
  if (status.Error != 0 && !missing) {
    ShowWarning("%s: the NVRAM file cannot be read (%s). The game starts with a blank NVRAM and the file "
                "is left as it is.",
                NvramName, FileErrorText(status.Error));
    std::memset(&Memory[NvramBase], 0xFF, NvramSize);
    return;
  }
  // NvramSaveTable[0xFF] is 0x79, which the loop below turns back into 0xFF, so bytes the file
  // lacks become blank.
  std::memset(stored + n, NvramSaveTable[0xFF], NvramSize - n);
  for (size_t i = 0; i < NvramSize; ++i) Memory[NvramBase + i] = NvramLoadTable[stored[i]];
  NvramLoaded = 1;
}

int SaveNvram() {
  uint8_t stored[NvramSize];
  // Encodes into a copy, so Memory stays as it was.
  for (size_t i = 0; i < NvramSize; ++i) stored[i] = NvramSaveTable[Memory[NvramBase + i]];
  DataFileStatus status;
  if (WriteDataFile(NvramName, stored, NvramSize, &status) == NvramSize) return 1;
  ShowWarning("%s: the NVRAM could not be saved (%s). The file keeps what it held before this run.",
              NvramName, FileErrorText(status.Error));
  return 0;
}
