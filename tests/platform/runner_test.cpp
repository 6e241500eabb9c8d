// The headless runner, end to end: a tiny game image built by the packer
// from a Z80 program assembled at build time (asm/runner.asm) runs for some
// frames with an input script, and the exit status, the PNG, the WAV, the
// memory dump and the NVRAM file are checked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/instance.h"
#include "runner_fixture.h"
#include "support/png_file.h"

namespace fs = std::filesystem;
using namespace runner_test;

namespace {

TEST_F(HeadlessRunner, RunsFramesWithScriptPngWavAndMemory) {
  WriteGameImage();
  std::ofstream(dir_ / "script.txt") << "# STOP A for five frames, then the operator key\n"
                                        "10 down NUMPAD1\n"
                                        "15 up numpad1   # names in any case\n"
                                        "20 down DIK_F8\n"
                                        "40 up F8\n"
                                        "\n"
                                        "50 move 10 -5\n";
  constexpr int Frames = 100;
  const RunResult r =
      Run("--dir " + Path("") + " --frames " + std::to_string(Frames) + " --input " + Path("script.txt") +
          " --png 60:" + Path("frame60.png") + " --png=" + std::to_string(Frames) + ":" + Path("last.png") +
          " --wav " + Path("sound.wav") + " --dump-memory " + Path("memory.bin") + " --lang 1028");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("frame 60: wrote"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("ran 100 frames"), std::string::npos) << r.Err;

  // The pictures: the whole 640 x 480 screen; inside the viewport the tile
  // layer's colour 1 at full brightness (the fade-in is over by frame 60).
  for (const char* name : {"frame60.png", "last.png"}) {
    PngPicture image;
    std::string error;
    ASSERT_TRUE(ReadPng(dir_ / name, image, &error)) << error;
    EXPECT_EQ(image.Width, 640);
    EXPECT_EQ(image.Height, 480);
    const uint8_t* centre = &image.Rgb[(280 * 640 + 320) * 3];
    EXPECT_EQ(centre[0], 252) << name;
    EXPECT_EQ(centre[1], 0) << name;
    EXPECT_EQ(centre[2], 0) << name;
  }

  // The sound: a WAV of everything played since the device was created,
  // about (128 measuring flips + 100 frames + the stop path) x 735 samples,
  // with the tone and the key sound in it.
  const std::vector<uint8_t> wav = ReadBytes(dir_ / "sound.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  const uint32_t dataBytes = U32(wav, 40);
  EXPECT_EQ(wav.size(), 44u + dataBytes);
  EXPECT_EQ(U32(wav, 4), 36u + dataBytes);
  const uint32_t samples = dataBytes / 2;
  EXPECT_GE(samples, (128u + Frames) * 735u);
  EXPECT_LE(samples, (128u + Frames + 60u) * 735u);
  int nonZero = 0;
  for (uint32_t i = 0; i < samples; ++i) nonZero += wav[44 + 2 * i] != 0 || wav[45 + 2 * i] != 0;
  EXPECT_GT(nonZero, 44100 / 2) << "the tone and the key sound play";

  // The memory: the program ran, took one NMI per frame (the last one's
  // handler never runs), and saw STOP A pressed.
  const std::vector<uint8_t> memory = ReadBytes(dir_ / "memory.bin");
  ASSERT_EQ(memory.size(), 65536u);
  EXPECT_EQ(memory[Ready], 0x5A);
  EXPECT_EQ(memory[NmiCount], Frames - 1);
  EXPECT_EQ(memory[SeenInputs], 0x01);

  // The NVRAM was loaded (blank: no file) and so saved at the end.
  const std::vector<uint8_t> nvram = ReadBytes(dir_ / NvramName);
  ASSERT_EQ(nvram.size(), NvramSize);
  EXPECT_EQ(nvram[0], NvramSaveTable[Frames - 1]);
}

TEST_F(HeadlessRunner, MouseModeAndEscapeEndTheRun) {
  WriteGameImage();
  std::ofstream(dir_ / "script.txt") << "5 move 30 20\n6 button down\n8 button up 0\n30 down ESCAPE\n";
  const RunResult r = Run("--dir=" + Path("") + " --mode mouse --refresh 75 --input " + Path("script.txt") +
                          " --png 20:" + Path("mouse.png") + " --dump-memory " + Path("memory.bin"));
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Escape held from frame 30 stops the run at frame 33, before its NMI.
  EXPECT_NE(r.Err.find("ran 33 frames"), std::string::npos) << r.Err;
  const std::vector<uint8_t> memory = ReadBytes(dir_ / "memory.bin");
  ASSERT_EQ(memory.size(), 65536u);
  EXPECT_EQ(memory[NmiCount], 32);  // frames 1..32 took one each; frame 33 ran the last handler
  EXPECT_TRUE(fs::exists(dir_ / "mouse.png"));
  EXPECT_TRUE(fs::exists(dir_ / NvramName));
}

// Programs that spend no cycles (HALT does nothing and costs nothing; an
// invalid opcode is reported and costs nothing) must still let every slice,
// frame and the run end, and the NVRAM be saved.
TEST_F(HeadlessRunner, ProgramsThatSpendNoCyclesStillEndTheRun) {
  struct Row {
    const char* name;
    std::vector<uint8_t> pattern;
    bool reports;
  };
  const Row rows[] = {{"HALT", {0x76}, false}, {"ED 00", {0xED, 0x00}, true}};
  for (const Row& row : rows) {
    std::vector<uint8_t> rom;
    while (rom.size() < 0x8000) rom.insert(rom.end(), row.pattern.begin(), row.pattern.end());
    WriteGameImage(rom);
    fs::remove(dir_ / NvramName);
    const RunResult r = Run("--dir=" + Path("") + " --frames 10");
    ASSERT_EQ(r.Status, 0) << row.name << ": " << r.Err;
    EXPECT_NE(r.Err.find("ran 10 frames"), std::string::npos) << row.name << ": " << r.Err;
    EXPECT_EQ(fs::file_size(dir_ / NvramName), 2048u) << row.name;
    EXPECT_EQ(r.Err.find("Invalid Ins: 00 at PC=") != std::string::npos, row.reports) << row.name;
  }
}

TEST_F(HeadlessRunner, SameInputsGiveTheSameFramesSamplesAndMemory) {
  WriteGameImage();
  std::ofstream(dir_ / "script.txt") << "3 down NUMPAD5\n9 up NUMPAD5\n12 down F8\n30 up F8\n";
  // Two runs from the same start (each in a folder of its own, since a run
  // saves the NVRAM it started from).
  std::vector<std::vector<uint8_t>> outputs[2];
  for (int run = 0; run < 2; ++run) {
    const std::string sub = "run" + std::to_string(run);
    fs::create_directories(dir_ / sub);
    fs::copy_file(dir_ / GameImageName, dir_ / sub / GameImageName);
    const RunResult r = Run("--dir " + Path(sub) + " --frames 45 --input " + Path("script.txt") + " --png 40:" +
                            Path(sub + "/f.png") + " --wav " + Path(sub + "/s.wav") + " --dump-memory " +
                            Path(sub + "/m.bin"));
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const char* name : {"f.png", "s.wav", "m.bin", NvramName})
      outputs[run].push_back(ReadBytes(dir_ / sub / name));
  }
  for (size_t i = 0; i < outputs[0].size(); ++i) {
    EXPECT_FALSE(outputs[0][i].empty()) << i;
    EXPECT_EQ(outputs[0][i], outputs[1][i]) << i;
  }
}

TEST_F(HeadlessRunner, StartUpFailureExitsWithItsText) {
  // No game image in the folder.
  const RunResult r = Run("--dir " + Path("") + " --frames 10");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("start-up failed at LoadGameImage"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find(GameImageName), std::string::npos) << r.Err;
  EXPECT_FALSE(fs::exists(dir_ / NvramName)) << "not loaded, so not saved";
}

TEST_F(HeadlessRunner, BadCommandLinesAndScripts) {
  EXPECT_EQ(Run("--frames 0").Status, 2);
  // The message says what the range is.
  for (const char* frames : {"--frames 1000000000000", "--frames=-1", "--png 0:x.png", "--png 4294967296:x.png"}) {
    const RunResult r = Run(frames);
    EXPECT_EQ(r.Status, 2) << frames;
    EXPECT_NE(r.Err.find("from 1 to 4294967295"), std::string::npos) << r.Err;
  }
  EXPECT_EQ(Run("--mode joystick").Status, 2);
  EXPECT_EQ(Run("--png 12").Status, 2);
  EXPECT_EQ(Run("--bogus").Status, 2);
  std::ofstream(dir_ / "bad.txt") << "10 down NUMPAD1\n12 press NUMPAD1\n";
  const RunResult r = Run("--input " + Path("bad.txt"));
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("bad.txt:2:"), std::string::npos) << r.Err;
  std::ofstream(dir_ / "badkey.txt") << "10 down NUMPAD10\n";
  EXPECT_EQ(Run("--input " + Path("badkey.txt")).Status, 2);
}

// Whatever sits at the name of a file the runner reads or writes, the run
// ends at once or goes on without it, says which file and why, and changes
// no file elsewhere.
TEST_F(HeadlessRunner, WhatSitsAtAFilesNameNeverHangsTheRunOrIsWrittenThrough) {
  const fs::path victim = dir_ / "elsewhere" / "victim";
  enum class Plant { Fifo, Folder, Link, Dangling, DevZero, Empty };
  struct Case {
    const char* File;  // "image", "nvram" or an output option
    Plant What;
    int Status;
    const char* Says;
  } cases[] = {
      {"image", Plant::Fifo, 1, "SLVR52_F.EXP: the game image cannot be read: not a regular file"},
      {"image", Plant::Folder, 1, "SLVR52_F.EXP: the game image cannot be read: Is a directory"},
      {"image", Plant::Dangling, 1, "SLVR52_F.EXP: the game image cannot be read: No such file or directory"},
      {"image", Plant::DevZero, 1, "SLVR52_F.EXP: the game image cannot be read: not a regular file"},
      {"image", Plant::Empty, 1, "SLVR52_F.EXP: the game image cannot be read: the file is empty"},
      {"image", Plant::Link, 1, "SLVR52_F.EXP: block 1 (program ROM)"},
      {"nvram", Plant::Fifo, 0, "SLVR52_F.DAT: the NVRAM file cannot be read (not a regular file)"},
      {"nvram", Plant::Folder, 0, "SLVR52_F.DAT: the NVRAM file cannot be read (Is a directory)"},
      {"nvram", Plant::DevZero, 0, "SLVR52_F.DAT: the NVRAM file cannot be read (not a regular file)"},
      {"nvram", Plant::Link, 0, "ran 3 frames"},
      {"nvram", Plant::Dangling, 0, "ran 3 frames"},
      {"--png 2:", Plant::Fifo, 1, "out cannot be written: not a regular file"},
      {"--wav ", Plant::Folder, 1, "out cannot be written: Is a directory"},
      {"--dump-memory ", Plant::Link, 1, "out cannot be written: not a regular file"},
      {"--dump-memory ", Plant::Dangling, 1, "out cannot be written: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " " + std::to_string(static_cast<int>(c.What)));
    fs::remove_all(dir_);
    fs::create_directories(victim.parent_path());
    std::ofstream(victim, std::ios::binary) << "7777";
    const std::string file = c.File;
    const bool image = file == "image", nvram = file == "nvram";
    if (!image) WriteGameImage();
    const fs::path at = dir_ / (image ? GameImageName : nvram ? NvramName : "out");
    bool planted = true;  // false where the host cannot make it (FIFOs and links on Windows)
    switch (c.What) {
      case Plant::Fifo: planted = MakeFifo(at); break;
      case Plant::Folder: fs::create_directory(at); break;
      case Plant::Link: planted = MakeSymlink(victim, at); break;
      case Plant::Dangling: planted = MakeSymlink(dir_ / "elsewhere" / "none", at); break;
      case Plant::DevZero: planted = MakeSymlink("/dev/zero", at); break;
      case Plant::Empty: std::ofstream{at}; break;
    }
    if (!planted) continue;
    const std::string output = image || nvram ? "" : " " + file + Path("out");
    const RunResult r = Run("--dir " + Path("") + " --frames 3" + output, 10);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    if (!image && !nvram) {
      EXPECT_EQ(r.Err.find("ran "), std::string::npos) << "found only after the run";
    }
    EXPECT_EQ(ReadText(victim), "7777");
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "none"));
    if (nvram && (c.What == Plant::Link || c.What == Plant::Dangling)) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << "the link is replaced, not written through";
      EXPECT_EQ(fs::file_size(at), NvramSize);
    }
  }
}

// The key help screen holds the machine between polls of the keyboard: a
// run that is to end, or a picture that is to be taken, inside it still
// happens, the picture being the help screen.
TEST_F(HeadlessRunner, FramesAndPicturesInsideTheKeyHelpScreen) {
  WriteGameImage();
  std::ofstream(dir_ / "held.txt") << "1 down F1\n30 up F1\n";
  RunResult r = Run("--dir " + Path("") + " --frames 5 --input " + Path("held.txt") + " --png 5:" +
                        Path("help.png"),
                    20);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("frame 5: wrote"), std::string::npos) << r.Err;
  EXPECT_TRUE(fs::exists(dir_ / "help.png"));
  EXPECT_TRUE(fs::exists(dir_ / NvramName));

  std::ofstream(dir_ / "forever.txt") << "1 down F1\n";
  r = Run("--dir " + Path("") + " --frames 40 --input " + Path("forever.txt"), 20);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("ran "), std::string::npos) << r.Err;
}

// A program that reports thousands of times a frame: every report reaches
// stderr as it happens, and the run ends with their count.
TEST_F(HeadlessRunner, EveryReportIsWrittenAndCounted) {
  std::vector<uint8_t> rom;
  while (rom.size() < 0x8000) rom.insert(rom.end(), {0xED, 0xFF});
  WriteGameImage(rom);
  const RunResult r = Run("--dir " + Path("") + " --frames 2");
  ASSERT_EQ(r.Status, 0) << r.Err.substr(0, 2000);
  size_t reports = 0;
  for (size_t at = r.Err.find("WARNING: "); at != std::string::npos; at = r.Err.find("\nWARNING: ", at + 1))
    ++reports;
  EXPECT_GT(reports, HeadlessWarningsKept);
  EXPECT_NE(r.Err.find(std::to_string(reports) + " reports in all"), std::string::npos) << reports;
}

TEST_F(HeadlessRunner, RefusesScriptsThatAreNotRegularFilesOrHaveEndlessLines) {
  fs::create_directory(dir_ / "folder");
  const bool fifo = MakeFifo(dir_ / "fifo");  // false on Windows
  const std::string oneLine = (dir_ / "one-line.txt").string();
  std::ofstream(oneLine) << std::string(100000, '1');
  const struct {
    std::string Path;
    std::string Message;
  } cases[] = {
      {(dir_ / "folder").string(), "is not a regular file but a folder"},
      {fifo ? (dir_ / "fifo").string() : "", "is not a regular file but a FIFO"},
      {EndlessDevice().string(), "is not a regular file but a character device"},
      {oneLine, oneLine + ":1: the line is 100000 bytes long"},
  };
  for (const auto& c : cases) {
    if (c.Path.empty()) continue;  // the host has no such thing
    SCOPED_TRACE(c.Path);
    const RunResult r = Run("--frames 1 --input " + Quote(c.Path), 10);
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find(c.Path), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  }
}

// A run whose WAV file could not hold its sound is refused before it
// starts, by the most frames the format holds at the refresh given; no
// file is made.
TEST_F(HeadlessRunner, ARunTooLongForItsWavFileIsRefusedAtTheStart) {
  WriteGameImage();
  const struct {
    std::string Frames;
    bool Refused;
    const char* Says;
  } cases[] = {
      {"--frames 4294967295", true, "at 60 Hz at most 2921554 frames"},
      {"--frames 2921555", true, "at 60 Hz at most 2921554 frames"},
      {"--refresh 30 --frames 2921554", true, "at 30 Hz at most 1460681 frames"},
      {"--frames 3", false, "wrote "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Frames);
    const RunResult r = Run("--dir " + Path("") + " " + c.Frames + " --wav " + Path("s.wav"), 60);
    EXPECT_EQ(r.Status, c.Refused ? 2 : 0) << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(fs::exists(dir_ / "s.wav"), !c.Refused);
    EXPECT_EQ(fs::exists(dir_ / NvramName), !c.Refused);
  }
}

// One copy at a time on an NVRAM file: while another holds the lock beside
// it, a runner on that folder says so, ends with 1 and writes nothing.
TEST_F(HeadlessRunner, AFolderInUseByAnotherCopyIsLeftAlone) {
  WriteGameImage();
  std::ofstream(dir_ / NvramName, std::ios::binary) << std::string(NvramSize, 'N');
  char other[256];
  std::string why;
  ASSERT_EQ(DataLockClaim((dir_ / NvramName).string().append(".lock").c_str(), "the other copy", other, sizeof other, why),
            InstanceFound::Alone)
      << why;
  const RunResult r = Run("--dir " + Path("") + " --frames 3 --wav " + Path("s.wav"), 30);
  InstanceRelease();
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find("the data folder is in use: another copy (the other copy)"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("ran "), std::string::npos) << r.Err;
  EXPECT_EQ(ReadText(dir_ / NvramName), std::string(NvramSize, 'N'));
  EXPECT_FALSE(fs::exists(dir_ / "s.wav"));
  // Once it is free again, the runner runs.
  EXPECT_EQ(Run("--dir " + Path("") + " --frames 3", 30).Status, 0);
}

// The temporary files of writers that were killed (their process is gone)
// are removed by the next start, beside the NVRAM file and beside each
// output; those of a writer still running, and other names, stay.
TEST_F(HeadlessRunner, AStartRemovesTheTemporaryFilesOfWritersThatAreGone) {
  WriteGameImage();
  const std::string gone = "99999999";  // no such process on either host
  const std::string running = std::to_string(OwnProcessId());
  const struct {
    std::string Name;
    bool Removed;
  } cases[] = {
      {std::string(NvramName) + ".new-" + gone + "-0-1f3a", true},
      {std::string(NvramName) + ".new-" + gone + "-12-ABC0", true},
      {"s.wav.new-" + gone + "-3-9", true},
      {"p.png.new-" + gone + "-0-0", true},
      {std::string(NvramName) + ".new-" + running + "-0-1f3a", false},
      {std::string(NvramName) + ".new-" + gone + "-0-xyz", false},
      {std::string(NvramName) + ".new-" + gone, false},
      {"other.wav.new-" + gone + "-3-9", false},
  };
  for (const auto& c : cases) std::ofstream(dir_ / c.Name) << "left";
  const RunResult r = Run("--dir " + Path("") + " --frames 3 --wav " + Path("s.wav") + " --png 3:" + Path("p.png"), 30);
  EXPECT_EQ(r.Status, 0) << r.Err;
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir_ / c.Name), !c.Removed) << c.Name;
}

TEST_F(HeadlessRunner, HelpDocumentsTheScript) {
  const RunResult r = Run("--help");
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("Input script"), std::string::npos);
  EXPECT_NE(r.Out.find("NUMPADENTER"), std::string::npos);
  EXPECT_NE(r.Out.find("--dump-memory"), std::string::npos);
  EXPECT_NE(r.Out.find("1 to 4294967295"), std::string::npos);
  EXPECT_NE(r.Out.find("2921554 frames"), std::string::npos);
  // It reads in a terminal of 80 columns.
  size_t start = 0;
  for (size_t end; (end = r.Out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << r.Out.substr(start, end - start);
}

}  // namespace
