// fuzz_seeds DIR: writes the seed corpora of the fuzz targets, one folder
// each (DIR/data, DIR/nvram, DIR/input_script), one file per seed.
//
// Every data seed is first run through the same reader the target runs and
// must unpack as it was meant to; the seeds meant to reach the code tree's
// rebuild must hold enough tree updates. A seed that does not is a fault of
// this writer, and nothing is written.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/game_image.h"
#include "data/lzhuf.h"
#include "data_input.h"
#include "shell/input_script.h"
#include "tools/file_io.h"
#include "tools/lzhuf_encoder.h"
#include "tools/sample_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Updates before the one that rebuilds: the root starts at the number of
// symbols and gains one with each update.
constexpr size_t UpdatesBeforeRebuild = LzMaxCount - LzSymbols;  // 32454

// Symbols coded in a block that unpacks whole, each one tree update: the
// stream walked with the decoder's own tree, positions skipped.
size_t TreeUpdates(const Bytes& block) {
  static LzhufTree tree;
  LzhufTreeReset(tree);
  size_t bit = 32;
  auto next = [&] {
    const unsigned b = bit / 8 < block.size() ? block[bit / 8] >> (7 - bit % 8) & 1 : 0;
    ++bit;
    return b;
  };
  const uint32_t length = ReadLe32(block.data());
  size_t written = 0, updates = 0;
  while (written < length) {
    unsigned n = tree.Child[LzRoot];
    while (n < LzNodes) n = tree.Child[n + next()];
    const unsigned symbol = n - LzNodes;
    LzhufTreeUpdate(tree, symbol);
    ++updates;
    if (symbol < 256) {
      ++written;
      continue;
    }
    unsigned first = 0;
    for (int i = 0; i < 8; ++i) first = first << 1 | next();
    bit += LzPositionCode.Length[first] - 2u;
    written += symbol - 256 + LzThreshold + 1;
  }
  return updates;
}

struct DataSeed {
  const char* Name;
  Bytes Input;
  int Whole, Damaged;
  bool Rebuild = false;  // the first block must reach the code tree's rebuild
};

Bytes Blocks(uint8_t mode, uint8_t capacityUnits, const std::vector<Bytes>& parts) {
  Bytes seed = {mode, capacityUnits};
  for (const Bytes& part : parts) {
    const Bytes block = PackBlock(part);
    seed.insert(seed.end(), block.begin(), block.end());
  }
  return seed;
}

Bytes Image(const std::vector<Bytes>& parts) {
  Bytes image;
  for (const Bytes& part : parts) {
    const Bytes block = PackBlock(part);
    image.insert(image.end(), block.begin(), block.end());
  }
  ScrambleByOffset(image.data(), image.size());
  image.insert(image.begin(), DataInputImage);
  return image;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::vector<DataSeed> DataSeeds() {
  const uint8_t blocks = 0, newBlocks = DataInputNewBlock;
  const Bytes text = Text("THE REELS STOP ONE BY ONE, A, B, THEN C; THE LAMPS COUNT THE SCORE.");
  Bytes wrongSum = Blocks(blocks, 1, {text, RandomBytes(100, 7)});
  wrongSum[DataInputBlocksAt + PackBlock(text).size() - 4] ^= 1;

  return {
      {"text", Blocks(blocks, 1, {text}), 1, 0},
      {"empty, spaces and noise", Blocks(blocks, 2, {{}, Bytes(300, ' '), RandomBytes(200, 1)}), 3, 0},
      {"graphics", Blocks(blocks, 255, {GraphicsLikeBytes(16384, 2)}), 1, 0},
      {"new buffers", Blocks(newBlocks, 8, {GraphicsLikeBytes(2048, 3), Bytes(61, 'a')}), 2, 0},
      {"wrong sum, then a whole block", wrongSum, 1, 1},
      // A whole image with small parts: a full-size one makes every run slow.
      {"image", Image({RandomBytes(512, 4), GraphicsLikeBytes(2048, 5), GraphicsLikeBytes(1024, 6)}), 1, 0},
      // Blocks of more tree updates than a rebuild needs: each costs some
      // milliseconds a run, so there are only these two.
      {"rebuild", Blocks(blocks, 255, {LetterBytes(44000, 8)}), 1, 0, true},
      {"image with a rebuild", Image({LetterBytes(44000, 9), GraphicsLikeBytes(4096, 10), {}}), 1, 0, true},
  };
}

std::vector<Bytes> NvramSeeds() {
  const Bytes stored = RandomBytes(3000, 12);
  std::vector<Bytes> seeds;
  for (size_t size : {0, 1, 2047, 2048, 2049, 3000}) seeds.emplace_back(stored.begin(), stored.begin() + size);
  return seeds;
}

std::vector<Bytes> ScriptSeeds() {
  return {
      Text("120 down NUMPAD1\n125 up NUMPAD1\n200 move 10 -5\n210 button down\n214 button up\n"),
      Text("# every key by name\n1 down ESCAPE\n1 up esc\n2 down F1\n2 down DIK_F2\n3 down F8\n3 up F9\n"
           "4 down F12\n5 down NUMPAD0\n5 down NUMPAD1\n5 down NUMPAD2\n5 down NUMPAD3\n5 down NUMPAD4\n"
           "5 down NUMPAD5\n5 down NUMPAD6\n5 down NUMPAD7\n5 down NUMPAD8\n5 down NUMPAD9\n6 down SUBTRACT\n"
           "6 down ADD\n6 down DECIMAL\n6 down NUMPADENTER\n7 down 0x4F\n7 up 79\n"),
      Text("# the main keyboard and the game pad\n1 down A\n1 down DIK_1\n2 down RETURN\n3 down PAD_A\n"
           "3 up pad_back\n4 down PAD_LEFTTRIGGER\n5 stick -1000 1000\n6 stick 0 0\n7 down PAD_Q\n"),
      Text("0x10 button down 3\r\n017 button up 2\r\n\r\n  4294967295 move -1000000 +1000000   # the extremes\r\n"),
      Text("10 down NUMPAD1\n12 press NUMPAD1\n"),
      Text("1 down F1\n2 move 1\n3 button left\n"),
      Text("1 down F1\n" + std::string(InputScriptLongestLine + 1, '1') + "\n2 up F1\n"),
  };
}

bool WriteSeeds(const std::string& folder, const std::vector<Bytes>& seeds) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  std::string error;
  for (size_t i = 0; i < seeds.size(); ++i) {
    if (!WriteWholeFile(folder + "/seed-" + std::to_string(i), seeds[i], error)) {
      std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz_seeds DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];

  std::vector<Bytes> data;
  bool good = true;
  for (const DataSeed& seed : DataSeeds()) {
    const DataInputOutcome got = RunDataInput(seed.Input.data(), seed.Input.size());
    if (got.Whole != seed.Whole || got.Damaged != seed.Damaged) {
      std::fprintf(stderr, "fuzz_seeds: seed \"%s\" unpacks %d whole and %d damaged blocks, not %d and %d\n",
                   seed.Name, got.Whole, got.Damaged, seed.Whole, seed.Damaged);
      good = false;
      continue;
    }
    if (seed.Input.size() > DataInputLongest) {
      std::fprintf(stderr, "fuzz_seeds: seed \"%s\" is %zu bytes, longer than the fuzzing run's %zu\n", seed.Name,
                   seed.Input.size(), DataInputLongest);
      good = false;
    }
    if (seed.Rebuild) {
      const bool image = seed.Input[0] & DataInputImage;
      // The image's blocks lie scrambled by their offset in the file.
      Bytes first(seed.Input.begin() + (image ? 1 : DataInputBlocksAt), seed.Input.end());
      if (image) ScrambleByOffset(first.data(), first.size());
      const size_t updates = TreeUpdates(first);
      if (updates <= UpdatesBeforeRebuild) {
        std::fprintf(stderr, "fuzz_seeds: seed \"%s\" codes %zu symbols, a rebuild needs more than %zu\n", seed.Name,
                     updates, UpdatesBeforeRebuild);
        good = false;
      }
    }
    data.push_back(seed.Input);
  }
  if (!good) return 1;
  if (!WriteSeeds(dir + "/data", data) || !WriteSeeds(dir + "/nvram", NvramSeeds()) ||
      !WriteSeeds(dir + "/input_script", ScriptSeeds()))
    return 1;
  return 0;
}
