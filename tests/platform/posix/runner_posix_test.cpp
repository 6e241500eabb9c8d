// The headless runner on a POSIX host, as a person or a script there runs
// it: in a scratch home with an environment of its own, as an installed
// copy, two at once with different environments, under a file-size limit,
// and ended by signals.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include "runner_fixture.h"

using namespace runner_test;

namespace {

// A runner started in the background: its own environment (`env`: a value
// sets the variable, nullopt removes it), optionally a limit on the size of
// the files it writes (SIGXFSZ ignored, so a write past it fails with
// EFBIG as on a full disk), its stderr in a file.
struct Started {
  pid_t Pid = -1;
  fs::path Err;
};

using Environment = std::map<std::string, std::optional<std::string>>;

Started Start(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& err,
              const Environment& env = {}, rlim_t fileLimit = RLIM_INFINITY) {
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> words = arguments;
  for (std::string& a : words) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [variable, value] : env) {
      if (value)
        setenv(variable.c_str(), value->c_str(), 1);
      else
        unsetenv(variable.c_str());
    }
    if (fileLimit != RLIM_INFINITY) {
      const rlimit limit{fileLimit, fileLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
    }
    const int in = open("/dev/null", O_RDONLY);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || e < 0 || dup2(in, 0) < 0 || dup2(e, 1) < 0 || dup2(e, 2) < 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return {pid, err};
}

// The exit status (128 + the signal for one that ended it), or -1 if it
// still runs after `seconds` (it is then killed).
int Wait(const Started& run, int seconds) {
  int status = 0;
  for (int waited = 0;; waited += 10) {
    if (waitpid(run.Pid, &status, WNOHANG) == run.Pid) break;
    if (waited >= seconds * 1000) {
      kill(run.Pid, SIGKILL);
      waitpid(run.Pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until the runner's stderr holds `text` (the run is under way).
bool Says(const Started& run, const std::string& text, int seconds = 60) {
  for (int waited = 0; waited < seconds * 1000; waited += 10) {
    if (ReadText(run.Err).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The names in `folder` that start with `prefix`.
std::vector<std::string> NamesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// What a WAV file's header says against its size.
void ExpectWholeWav(const fs::path& path) {
  const std::vector<uint8_t> wav = ReadBytes(path);
  ASSERT_GE(wav.size(), 44u) << path;
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(U32(wav, 40), wav.size() - 44) << path;
  EXPECT_EQ(U32(wav, 4), wav.size() - 8) << path;
}

class RunnerOnPosix : public HeadlessRunner {
 protected:
  void SetUp() override {
    HeadlessRunner::SetUp();
    home_ = dir_ / "home";
    fs::create_directories(home_);
  }
  // A scratch environment: the home is the test's, nothing else of the
  // user's is seen.
  Environment Scratch() const {
    return {{"HOME", home_.string()}, {"XDG_DATA_HOME", std::nullopt}, {"XDG_STATE_HOME", std::nullopt},
            {"XDG_RUNTIME_DIR", std::nullopt}};
  }
  Started StartRunner(const std::vector<std::string>& arguments, const Environment& env, const std::string& log,
                      rlim_t fileLimit = RLIM_INFINITY) {
    return Start(HEADLESS_RUNNER, arguments, dir_ / log, env, fileLimit);
  }
  fs::path home_;
};

// An installed copy whose data folder others may write in (installed
// under umask 002, where ~/.local/share/selvarinth holds the image too), or
// which is a link: it says so at the start, runs, and writes nothing into
// that folder or through the link.
TEST_F(RunnerOnPosix, AnInstalledCopyNeverWritesIntoARefusedDataFolder) {
  enum class Refused { GroupWritable, Link };
  for (const Refused how : {Refused::GroupWritable, Refused::Link}) {
    SCOPED_TRACE(how == Refused::Link ? "link" : "group-writable");
    fs::remove_all(home_);
    const fs::path bin = home_ / ".local/bin", share = home_ / ".local/share/selvarinth";
    const fs::path target = how == Refused::Link ? home_ / "elsewhere" : share;
    fs::create_directories(bin);
    fs::create_directories(target);
    fs::create_directories(share.parent_path());
    if (how == Refused::Link) fs::create_directory_symlink(target, share);
    ASSERT_EQ(chmod(target.c_str(), how == Refused::Link ? 0700 : 0775), 0);
    fs::copy_file(HEADLESS_RUNNER, bin / "selvarinth-headless");
    WriteGameImage();
    fs::copy_file(dir_ / GameImageName, target / GameImageName);
    const Started run = Start(bin / "selvarinth-headless", {"--frames", "20"}, dir_ / "installed.log", Scratch());
    const int status = Wait(run, 60);
    const std::string err = ReadText(run.Err);
    EXPECT_EQ(status, 1) << err;  // the book-keeping of the run is lost, and the status says so
    const size_t atStart = err.find("The book-keeping has no folder of its own: " + share.string());
    const size_t ran = err.find("ran 20 frames");
    ASSERT_NE(atStart, std::string::npos) << err;
    ASSERT_NE(ran, std::string::npos) << err;
    EXPECT_LT(atStart, ran) << "said at the start";
    EXPECT_NE(err.find("SLVR52_F.DAT: the book-keeping of this run cannot be saved", ran), std::string::npos) << err;
    EXPECT_EQ(NamesStartingWith(target, "SLVR52_F.DAT"), std::vector<std::string>{}) << err;
  }
}

// Two runners on one folder, started with different environments (one with
// a private runtime folder, one without any): the second finds the first
// and leaves the NVRAM file alone; the first, ended by SIGINT, saves it.
TEST_F(RunnerOnPosix, TwoCopiesWithDifferentEnvironmentsNeverShareAnNvramFile) {
  WriteGameImage();
  const fs::path runtime = dir_ / "runtime";
  fs::create_directory(runtime);
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  Environment withRuntime = Scratch();
  withRuntime["XDG_RUNTIME_DIR"] = runtime.string();
  const Started first = StartRunner({"--dir", dir_.string()}, withRuntime, "first.log");
  ASSERT_TRUE(Says(first, "display 640x480")) << ReadText(first.Err);
  const Started second = StartRunner({"--dir", dir_.string(), "--frames", "5"}, Scratch(), "second.log");
  EXPECT_EQ(Wait(second, 60), 1) << ReadText(second.Err);
  EXPECT_NE(ReadText(second.Err).find("the data folder is in use: another copy (selvarinth-headless)"),
            std::string::npos)
      << ReadText(second.Err);
  EXPECT_FALSE(fs::exists(dir_ / NvramName)) << "the second copy wrote the NVRAM file";
  kill(first.Pid, SIGINT);
  EXPECT_EQ(Wait(first, 60), 128 + SIGINT) << ReadText(first.Err);
  EXPECT_EQ(fs::file_size(dir_ / NvramName), NvramSize);
  // The lock went with the first copy.
  const Started third = StartRunner({"--dir", dir_.string(), "--frames", "5"}, Scratch(), "third.log");
  EXPECT_EQ(Wait(third, 60), 0) << ReadText(third.Err);
}

// Eight runners at once on one folder: exactly one runs, the others say
// the folder is in use and end with 1; nothing of theirs is written.
TEST_F(RunnerOnPosix, OfManyCopiesStartedAtOnceOneRuns) {
  WriteGameImage();
  std::vector<Started> runs;
  for (int i = 0; i < 8; ++i)
    runs.push_back(StartRunner({"--dir", dir_.string(), "--frames", "200000"}, Scratch(),
                               "many" + std::to_string(i) + ".log"));
  int ran = 0, refused = 0;
  for (const Started& run : runs) {
    // The one that runs is stopped once the others have ended.
    const int status = Wait(run, 5);
    if (status == 1 && ReadText(run.Err).find("the data folder is in use") != std::string::npos) {
      ++refused;
    } else if (status == -1 || status == 0) {
      ++ran;
    }
  }
  EXPECT_EQ(refused, 7);
  EXPECT_EQ(ran, 1);
}

// An output that cannot be written during the run (the file-size limit
// stands for a full disk) is reported at once and stops the run, long
// before its frames are done; the NVRAM is saved all the same.
TEST_F(RunnerOnPosix, AFailedOutputStopsTheRunAtOnce) {
  WriteGameImage();
  const struct {
    const char* What;
    std::vector<std::string> Output;
    const char* Says;
  } cases[] = {
      {"picture", {"--png", "5:" + (dir_ / "p.png").string()}, "p.png: cannot be written: File too large; the run stops"},
      {"sound", {"--wav", (dir_ / "s.wav").string()}, "s.wav: cannot be written: File too large; the run stops"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove(dir_ / NvramName);
    std::vector<std::string> arguments = {"--dir", dir_.string(), "--frames", "2000000"};
    arguments.insert(arguments.end(), c.Output.begin(), c.Output.end());
    // Room for the NVRAM file (2048 bytes), not for a picture or a second of sound.
    const Started run = StartRunner(arguments, Scratch(), "full.log", 4096);
    const int status = Wait(run, 120);
    const std::string err = ReadText(run.Err);
    EXPECT_EQ(status, 1) << err;
    const size_t said = err.find(c.Says);
    ASSERT_NE(said, std::string::npos) << err;
    EXPECT_LT(said, err.find("ran ")) << "said during the run";
    const size_t ran = err.find("ran ");
    ASSERT_NE(ran, std::string::npos) << err;
    // The picture is written behind the run, so its failure is known some
    // milliseconds after frame 5: at the runner's speed that is a few
    // thousand frames, and far fewer than the run's 2,000,000.
    EXPECT_LT(std::stoul(err.substr(ran + 4)), 100000u) << err;
    EXPECT_EQ(fs::file_size(dir_ / NvramName), NvramSize);
    EXPECT_EQ(NamesStartingWith(dir_, "s.wav"), std::vector<std::string>{});
    EXPECT_EQ(NamesStartingWith(dir_, "p.png"), std::vector<std::string>{});
  }
}

// SIGINT (Ctrl+C), SIGTERM and SIGHUP end a run as its normal end does:
// the WAV file written up to there, whole, its temporary file gone, the
// pictures written, the NVRAM saved; the status tells the signal.
TEST_F(RunnerOnPosix, ASignalEndsTheRunWithItsOutputsAndTheNvram) {
  WriteGameImage();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    for (const char* name : {"s.wav", "p.png", NvramName}) fs::remove(dir_ / name);
    const Started run = StartRunner(
        {"--dir", dir_.string(), "--wav", (dir_ / "s.wav").string(), "--png", "10:" + (dir_ / "p.png").string()},
        Scratch(), "signal.log");
    ASSERT_TRUE(Says(run, "display 640x480")) << ReadText(run.Err);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(run.Pid, signal);
    EXPECT_EQ(Wait(run, 60), 128 + signal) << ReadText(run.Err);
    EXPECT_NE(ReadText(run.Err).find("ended by signal " + std::to_string(signal)), std::string::npos)
        << ReadText(run.Err);
    ExpectWholeWav(dir_ / "s.wav");
    EXPECT_TRUE(fs::exists(dir_ / "p.png"));
    EXPECT_EQ(fs::file_size(dir_ / NvramName), NvramSize);
    EXPECT_EQ(NamesStartingWith(dir_, "s.wav.new-"), std::vector<std::string>{});
  }
}

// A run killed outright leaves its WAV file's temporary file; the next
// start on that output removes it.
TEST_F(RunnerOnPosix, WhatAKilledRunLeftIsRemovedByTheNextStart) {
  WriteGameImage();
  const Started run = StartRunner({"--dir", dir_.string(), "--wav", (dir_ / "s.wav").string()}, Scratch(), "killed.log");
  ASSERT_TRUE(Says(run, "display 640x480")) << ReadText(run.Err);
  for (int i = 0; i < 500 && NamesStartingWith(dir_, "s.wav.new-").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(run.Pid, SIGKILL);
  Wait(run, 60);
  ASSERT_EQ(NamesStartingWith(dir_, "s.wav.new-").size(), 1u);
  const Started next =
      StartRunner({"--dir", dir_.string(), "--frames", "3", "--wav", (dir_ / "s.wav").string()}, Scratch(), "next.log");
  EXPECT_EQ(Wait(next, 60), 0) << ReadText(next.Err);
  EXPECT_EQ(NamesStartingWith(dir_, "s.wav.new-"), std::vector<std::string>{});
  ExpectWholeWav(dir_ / "s.wav");
}

}  // namespace
