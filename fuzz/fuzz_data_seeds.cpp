// fuzz_data_seeds DIR: writes the seed corpus of fuzz_data into DIR, one
// file per seed, each led by the byte that picks the reader.

#include <cstdio>
#include <string>
#include <vector>

#include "data/game_image.h"
#include "tools/file_io.h"
#include "tools/lzhuf_encoder.h"
#include "tools/sample_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz_data_seeds DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<std::vector<uint8_t>> seeds;

  auto blocks = [&](uint8_t mode, uint8_t capacity, const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> seed = {mode, capacity};
    for (const auto& part : parts) {
      const auto block = PackBlock(part);
      seed.insert(seed.end(), block.begin(), block.end());
    }
    seeds.push_back(seed);
  };
  const std::string text = "THE REELS STOP ONE BY ONE, A, B, THEN C; THE LAMPS COUNT THE SCORE.";
  blocks(0, 1, {std::vector<uint8_t>(text.begin(), text.end())});
  blocks(0, 2, {{}, std::vector<uint8_t>(300, ' '), RandomBytes(200, 1)});
  blocks(0, 255, {GraphicsLikeBytes(16384, 2)});
  blocks(2, 0, {GraphicsLikeBytes(2048, 3), std::vector<uint8_t>(61, 'a')});

  // A whole image with small parts: a full-size one makes every run slow.
  std::string error;
  std::vector<uint8_t> plain;
  for (const auto& part : {RandomBytes(512, 4), GraphicsLikeBytes(2048, 5), GraphicsLikeBytes(1024, 6)}) {
    const auto block = PackBlock(part);
    plain.insert(plain.end(), block.begin(), block.end());
  }
  ScrambleByOffset(plain.data(), plain.size());
  plain.insert(plain.begin(), 1);
  seeds.push_back(plain);

  for (size_t i = 0; i < seeds.size(); ++i) {
    const std::string path = dir + "/seed-" + std::to_string(i);
    if (!WriteWholeFile(path, seeds[i], error)) {
      std::fprintf(stderr, "fuzz_data_seeds: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
