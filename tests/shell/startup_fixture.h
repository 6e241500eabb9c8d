#pragma once
// The fixture of the start-up tests: the program's folder is the test
// program's own, where each case puts the game image and NVRAM files it
// needs (so the cases run one at a time).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/game_image.h"
#include "data/nvram.h"
#include "fake_window.h"
#include "platform/headless/headless.h"
#include "shell/instance.h"
#include "support/host.h"

namespace fs = std::filesystem;

// The folder the program finds its data in: this test's own.
inline fs::path ProgramFolder() { return OwnExecutable().parent_path(); }

inline std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ProgramFolder();
    image_ = folder_ / GameImageName;
    nvram_ = folder_ / NvramName;
    fs::remove(image_);
    fs::remove(nvram_);
    runtime_ = MakeTempFolder("selvarinth-run");
    // Where a POSIX host keeps the single-instance lock, and the language
    // (under Wine it comes from LC_ALL, which CMakeLists.txt sets).
    SetEnvironment("XDG_RUNTIME_DIR", runtime_.string().c_str());
    SetEnvironment("LANG", "en_US.UTF-8");
    HeadlessReset();
    ResetFakeWindow();
  }
  void TearDown() override {
    ReleaseInstanceLock();
    fs::remove(image_);
    fs::remove(nvram_);
    fs::remove_all(runtime_);
    ExeDir[0] = '\0';
  }
  // A game image whose program waits in a loop (DI; JR $), with blank graphics.
  void WriteGameImage() {
    const fs::path rom = runtime_ / "rom.bin";
    std::ofstream(rom, std::ios::binary).write("\xF3\x18\xFE", 3);
    const ProgramRun run = RunProgram(
        MAKE_GAME_IMAGE, {"--rom", rom.string(), "--reels", rom.string(), "--tiles", rom.string(), "-o", image_.string()});
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  }
  // An NVRAM file in its stored form with recognisable bytes.
  std::vector<uint8_t> WriteNvram() {
    std::vector<uint8_t> bytes(NvramSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    std::ofstream(nvram_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  bool Called(const std::string& call) const {
    const auto& calls = FakeWindow().Calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  // The boxes shown, answered at once by the backend.
  static const std::vector<std::string>& Warnings() { return HeadlessWarnings(); }

  fs::path folder_, image_, nvram_, runtime_;
};
