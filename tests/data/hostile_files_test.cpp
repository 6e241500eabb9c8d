// Data files that are not what they should be: whatever sits at a data
// file's name, reading never blocks and writing never reaches through it to
// a file elsewhere.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "temp_exe_dir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A file outside the game folder, which nothing may change.
class Elsewhere {
 public:
  Elsewhere() {
    char pattern[] = "/tmp/selvarinth-elsewhere-XXXXXX";
    folder_ = mkdtemp(pattern);
    TempExeDirWrite(Path(), Bytes{7, 7, 7, 7});
  }
  ~Elsewhere() { fs::remove_all(folder_); }
  std::string Path() const { return folder_ + "/victim"; }
  std::string Missing() const { return folder_ + "/not-there"; }
  Bytes Read() const { return TempExeDirRead(Path()); }

 private:
  static void TempExeDirWrite(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes TempExeDirRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  std::string folder_;
};

struct Kind {
  const char* Name;
  std::function<void(const std::string& at, const Elsewhere&)> Make;
  size_t ReadGives;       // bytes ReadDataFile returns
  int ReadError;          // its error
  bool WriteReplaces;     // WriteDataFile puts a regular file at the name
};

const Kind Kinds[] = {
    {"FIFO", [](const std::string& at, const Elsewhere&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, 0,
     FileNotRegular, false},
    {"folder", [](const std::string& at, const Elsewhere&) { fs::create_directory(at); }, 0, EISDIR, false},
    {"link to a file elsewhere", [](const std::string& at, const Elsewhere& e) { fs::create_symlink(e.Path(), at); },
     4, 0, true},
    {"dangling link", [](const std::string& at, const Elsewhere& e) { fs::create_symlink(e.Missing(), at); }, 0,
     ENOENT, true},
    {"link to /dev/zero", [](const std::string& at, const Elsewhere&) { fs::create_symlink("/dev/zero", at); }, 0,
     FileNotRegular, true},
    {"hard link to a file elsewhere",
     [](const std::string& at, const Elsewhere& e) { ASSERT_EQ(link(e.Path().c_str(), at.c_str()), 0); }, 4, 0,
     true},
    {"empty file", [](const std::string& at, const Elsewhere&) { std::ofstream{at}; }, 0, 0, true},
    {"huge sparse file",
     [](const std::string& at, const Elsewhere&) {
       std::ofstream{at};
       fs::resize_file(at, uint64_t{1} << 36);
     },
     64, 0, true},
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.Name; }

class HostileFile : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    // A data-file operation that blocks ends the test program instead of
    // hanging the run.
    alarm(10);
  }
  void TearDown() override { alarm(0); }
  TempExeDir dir_;
  Elsewhere elsewhere_;
};

TEST_P(HostileFile, IsReadWithoutBlockingAndNeverWrittenThrough) {
  const Kind& kind = GetParam();
  const std::string at = dir_.Path("f.bin");
  kind.Make(at, elsewhere_);

  uint8_t buffer[64];
  DataFileStatus status;
  EXPECT_EQ(ReadDataFile("f.bin", buffer, sizeof buffer, &status), kind.ReadGives);
  EXPECT_EQ(status.Error, kind.ReadError) << FileErrorText(status.Error);

  const Bytes fresh = {1, 2, 3};
  const size_t written = WriteDataFile("f.bin", fresh.data(), fresh.size(), &status);
  EXPECT_EQ(elsewhere_.Read(), Bytes({7, 7, 7, 7})) << "the file elsewhere was changed";
  EXPECT_FALSE(fs::exists(elsewhere_.Missing())) << "a file was made elsewhere";
  struct stat info;
  ASSERT_EQ(lstat(at.c_str(), &info), 0);
  if (kind.WriteReplaces) {
    EXPECT_EQ(written, fresh.size()) << FileErrorText(status.Error);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(dir_.Read("f.bin"), fresh);
  } else {
    EXPECT_EQ(written, 0u);
    EXPECT_NE(status.Error, 0);
    EXPECT_FALSE(S_ISREG(info.st_mode)) << "the name was taken over";
  }
  // Nothing is left beside it.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"f.bin"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileFile, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<Kind>& param) {
                           std::string name;
                           for (const char* c = param.param.Name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST(DataFileSave, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
  TempExeDir dir;
  Elsewhere elsewhere;
  dir.Write("f.bin", {9, 9});
  // The fixed name older versions wrote through, as a link and as a FIFO
  // beside it, and a hard link under a name of the same pattern.
  fs::create_symlink(elsewhere.Path(), dir.Path("f.bin.new"));
  ASSERT_EQ(mkfifo(dir.Path("f.bin.new-fifo").c_str(), 0600), 0);
  ASSERT_EQ(link(elsewhere.Path().c_str(), dir.Path(std::string("f.bin") + DataFileTemporarySuffix + "1").c_str()), 0);
  alarm(10);
  const Bytes fresh = {1, 2, 3, 4, 5};
  for (int save = 0; save < 3; ++save)
    EXPECT_EQ(WriteDataFile("f.bin", fresh.data(), fresh.size()), fresh.size());
  alarm(0);
  EXPECT_EQ(elsewhere.Read(), Bytes({7, 7, 7, 7}));
  EXPECT_EQ(dir.Read("f.bin"), fresh);
  EXPECT_EQ(dir.Names().size(), 4u);  // the file and the three planted names, nothing more
}

TEST(DataFileSave, AWriteThatFailsHalfwayKeepsTheOldFileAndLeavesNothing) {
  TempExeDir dir;
  dir.Write("f.bin", {9, 9, 9});
  // Files may grow to 4 bytes only: the write of 4096 stops with EFBIG.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Bytes fresh(4096, 1);
  DataFileStatus status;
  const size_t written = WriteDataFile("f.bin", fresh.data(), fresh.size(), &status);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(status.Error, EFBIG);
  EXPECT_EQ(dir.Read("f.bin"), Bytes({9, 9, 9}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"f.bin"});
}

}  // namespace
