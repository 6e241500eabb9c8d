// Stored data: decoding a graphics-sized block, and the whole game image
// load that start-up waits for.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/game_image_builder.h"
#include "../tools/lzhuf_encoder.h"
#include "../tools/sample_data.h"
#include "data/data_file.h"
#include "data/game_image.h"
#include "data/packed_block.h"

namespace {

// `data` packed once, then unpacked in every iteration.
void DecodeEachIteration(benchmark::State& state, const std::vector<uint8_t>& data) {
  const std::vector<uint8_t> block = PackBlock(data);
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    BlockCursor cursor{block.data(), block.data() + block.size()};
    if (!UnpackBlock(cursor, out.data(), out.size())) state.SkipWithError("block did not unpack");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["packed_bytes"] = static_cast<double>(block.size());
}

void DecodeGraphicsBlock(benchmark::State& state) {
  const std::vector<uint8_t> data = GraphicsLikeBytes(524288, 2);
  DecodeEachIteration(state, data);
}
BENCHMARK(DecodeGraphicsBlock)->Unit(benchmark::kMillisecond);

// Graphics of runs and short repeats, as in the speed test's busy image:
// tiles whose every other byte is 0, reel rows of one index. Mostly
// matches that overlap their own output a byte or two back.
void DecodeRepetitiveBlock(benchmark::State& state) {
  std::vector<uint8_t> data(524288);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = state.range(0) == 0 ? static_cast<uint8_t>(i % 2 ? 0 : 1 + i / 64 % 200)
                                  : static_cast<uint8_t>(1 + (i / 8 + i / 256) % 240);
  DecodeEachIteration(state, data);
}
BENCHMARK(DecodeRepetitiveBlock)->ArgName("reels")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LoadFullGameImage(benchmark::State& state) {
  std::vector<uint8_t> image;
  std::string error;
  // Building the image happens before the timed loop, so only loading it is measured.
  if (!BuildGameImage(GraphicsLikeBytes(ProgramRomSize, 1), GraphicsLikeBytes(ReelGraphicsSize, 2),
                      GraphicsLikeBytes(TileGraphicsSize, 3), image, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // A writable array, because mkdtemp replaces the six X's in place and returns the same buffer.
  char pattern[] = "/tmp/selvarinth-bench-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  std::strcpy(ExeDir, (folder + PathSeparator).c_str());
  WriteDataFile(GameImageName, image.data(), image.size());
  for (auto _ : state)
    if (!LoadGameImage()) state.SkipWithError("image did not load");
  state.counters["file_bytes"] = static_cast<double>(image.size());
  // ExeDir is shared by the whole process, so it is emptied before the folder it names is deleted.
  ExeDir[0] = '\0';
  std::filesystem::remove_all(folder);
}
BENCHMARK(LoadFullGameImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
