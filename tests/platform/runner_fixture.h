#pragma once
// The headless runner's test fixture: a folder of the test's own, a tiny
// game image built by the packer from asm/runner.asm, and runs of the
// runner on a command line.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/game_image.h"
#include "data/nvram.h"
#include "support/host.h"
#include "tools/game_image_builder.h"

namespace fs = std::filesystem;

namespace runner_test {

constexpr uint16_t NmiCount = 0x8000;
constexpr uint16_t SeenInputs = 0x8002;
constexpr uint16_t Ready = 0x8003;

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

struct RunResult {
  int Status = -1;
  std::string Out, Err;
};

class HeadlessRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder(std::string("selvarinth_runner_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // The game image: the assembled program (or `rom`), tile 0 all colour 1, no reels.
  void WriteGameImage(std::vector<uint8_t> rom = {}) {
    if (rom.empty()) rom = ReadBytes(RUNNER_PROGRAM);
    ASSERT_FALSE(rom.empty()) << RUNNER_PROGRAM;
    const std::vector<uint8_t> tiles(64, 1);
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildGameImage(rom, {}, tiles, image, error)) << error;
    std::ofstream(dir_ / GameImageName, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }

  // Runs the runner on `arguments`: words split at blanks, where a word in
  // single quotes (Path, Quote) may hold blanks. A run still going after
  // `timeoutSeconds` is ended and has status -1.
  RunResult Run(const std::string& arguments, int timeoutSeconds = 120) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : arguments) {
      if (c == '\'') {
        quoted = !quoted;
        inWord = true;
      } else if (c == ' ' && !quoted) {
        if (inWord) words.push_back(word);
        word.clear();
        inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    if (inWord) words.push_back(word);
    const ProgramRun run = RunProgram(HEADLESS_RUNNER, words, false, timeoutSeconds);
    return {run.Status, run.Out, run.Err};
  }

  // Built with += (GCC 12 warns falsely about a chain of + here).
  static std::string Quote(const std::string& text) {
    std::string quoted;
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
  }
  std::string Path(const std::string& name) const { return Quote((dir_ / name).string()); }

  fs::path dir_;
};

}  // namespace runner_test
