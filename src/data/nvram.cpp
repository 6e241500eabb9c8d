/*
 * Carries the board's battery-backed RAM between Memory and its substituted form on disk, through
 * a full-size stack buffer each way. Loading also decides whether the run may save: it sets
 * NvramLoaded unless the read fails for a reason other than a missing file. Saving does not test
 * that flag itself, so its caller must.
 */
#include "data/nvram.h"

#include <cerrno>
#include <cstring>

#include "board/memory.h"
#include "data/data_file.h"
#include "platform/warning.h"

namespace {

constexpr bool TablesAreInverse() {
  // One direction is enough: if all 256 values survive the round trip, no two share a stored byte.
  for (unsigned v = 0; v < 256; ++v)
    if (NvramLoadTable[NvramSaveTable[v]] != v) return false;
  return true;
}
static_assert(TablesAreInverse(), "a byte saved must load as itself");

}  // namespace

void LoadNvram() {
  if (NvramNoFolder[0]) {
    ShowWarning("The book-keeping has no folder of its own: %s. This run starts it blank and cannot save it.",
                NvramNoFolder);
    std::memset(&Memory[NvramBase], 0xFF, NvramSize);
    NvramLoaded = 1;  // so that the end says it was not saved
    return;
  }
  // Saves that a killed run left unfinished; this copy holds the lock, so
  // none of them is being written.
  if (char path[DataPathSize]; DataFilePath(NvramName, path, sizeof path) > 0) FileRemoveLeftTemporaries(path);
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
  // For a missing file n is 0 and the whole buffer is padded. The pad is blank in stored form:
  // (0xFF ^ 0xA5) * 29 + 0x47 = 2681, low byte 0x79, which loads as 0xFF.
  std::memset(stored + n, NvramSaveTable[0xFF], NvramSize - n);
  for (size_t i = 0; i < NvramSize; ++i) Memory[NvramBase + i] = NvramLoadTable[stored[i]];
  NvramLoaded = 1;
}

int SaveNvram() {
  if (NvramNoFolder[0]) {
    ShowWarning("%s: the book-keeping of this run cannot be saved: it has no folder of its own (%s).", NvramName,
                NvramNoFolder);
    return 0;
  }
  uint8_t stored[NvramSize];
  for (size_t i = 0; i < NvramSize; ++i) stored[i] = NvramSaveTable[Memory[NvramBase + i]];
  DataFileStatus status;
  if (WriteDataFile(NvramName, stored, NvramSize, &status) == NvramSize) return 1;
  ShowWarning("%s: the NVRAM could not be saved (%s). The file keeps what it held before this run.",
              NvramName, FileErrorText(status.Error));
  return 0;
}

size_t NvramLockPath(char* path, size_t size) {
  const size_t length = DataFilePath(NvramName, path, size);
  // The suffix's sizeof counts its terminating zero, so 6 bytes must fit after the path; the
  // returned length leaves the zero out.
  if (length == 0 || length + sizeof NvramLockSuffix > size) return 0;
  std::memcpy(path + length, NvramLockSuffix, sizeof NvramLockSuffix);
  return length + sizeof NvramLockSuffix - 1;
}
