// The tests' host helpers on a POSIX host.

#include "support/host.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Implements the test helpers with POSIX calls. RunProgram is the involved one: it sends the
// child's output to files in a temporary folder, polls until the child ends or is killed, then
// reads the files and removes the folder. Files rather than pipes mean that a child with much
// output cannot stall on a full pipe while the parent only polls.
std::string ReadWhole(const fs::path& path) {
  // A file that cannot be opened reads as empty, which is how Err stays empty when the streams are
  // merged and no such file is made.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

fs::path MakeTempFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern + " failed");
  return pattern;
}

void SetEnvironment(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

fs::path OwnExecutable() { return fs::read_symlink("/proc/self/exe"); }

unsigned long OwnProcessId() { return static_cast<unsigned long>(getpid()); }

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool mergeErrors,
                      int timeoutSeconds) {
  ProgramRun run;
  const fs::path folder = MakeTempFolder("selvarinth-program");
  const fs::path out = folder / "out", err = folder / "err";
  // Built before the fork, so the child need not allocate memory before execv. The pointers borrow
  // the caller's strings.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Merged streams share one open file and so one write position; opening the file twice would
    // let them overwrite each other.
    const int e = mergeErrors ? o : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and buffered output inherited from the test program, which
    // would otherwise run or appear twice.
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    // Polled, so that a program that hangs is ended after the timeout.
    for (long waited = 0;; waited += 10) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid || (done < 0 && errno != EINTR)) break;
      if (waited >= timeoutSeconds * 1000L) {
        kill(pid, SIGKILL);
        // Collects the killed child so that no zombie remains; its status is then a signal, which
        // becomes -1 below.
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10000);
    }
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadWhole(out);
    run.Err = ReadWhole(err);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return run;
}

uint64_t FileIdentity(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

std::string Utf8FromBig5(const std::string& big5) {
  iconv_t cd = iconv_open("UTF-8", "CP950");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // A two-byte character takes at most three bytes in UTF-8, so three times the input is ample: 8
  // bytes in reserve 28 out.
  std::string in(big5), out(in.size() * 3 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return {};
  // iconv counts ol down as it writes: 12 bytes written of 28 leave 16, and the text is cut to 12.
  out.resize(out.size() - ol);
  return out;
}

bool MakeFifo(const fs::path& path) { return mkfifo(path.c_str(), 0600) == 0; }

bool MakeSymlink(const fs::path& target, const fs::path& path) {
  std::error_code error;
  fs::create_symlink(target, path, error);
  return !error;
}

void UnblockFifo(const fs::path& path) {
  // Without O_NONBLOCK this open would itself wait when no reader is there; with it the open fails
  // and nothing is done.
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) close(fd);
}

fs::path EndlessDevice() { return "/dev/zero"; }

bool MakeUnreadable(const fs::path& path) {
  if (geteuid() == 0) return false;
  return chmod(path.c_str(), 0) == 0;
}

// A process has one alarm, so a new call replaces the pending one and 0 just cancels it.
void EndAfter(int seconds) {
  // SIGALRM's default action ends the program.
  alarm(static_cast<unsigned>(seconds));
}
