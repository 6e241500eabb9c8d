// Arbitrary bytes through the game image loader and the block unpackers
// (the layout is in data_input.h): none may crash, hang, or touch memory
// outside what it was given.

#include <cstddef>
#include <cstdint>

#include "data_input.h"
#include "platform/warning.h"

namespace {

void Quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetWarningSink(Quiet), true);
  (void)quiet;
  RunDataInput(data, size);
  return 0;
}
