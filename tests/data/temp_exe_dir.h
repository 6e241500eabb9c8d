/*
 * Redirects the global ExeDir for the lifetime of one object and gives tests direct access to the
 * files in that folder, bypassing the data-file code under test.
 */
#pragma once
// Points ExeDir at a fresh empty folder for one test, and removes the folder
// and restores ExeDir afterwards.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "support/host.h"

// Objects that overlap must be destroyed in reverse order, since each puts back the ExeDir it
// found.
class TempExeDir {
 public:
  TempExeDir() {
    std::strcpy(saved_, ExeDir);
    folder_ = MakeTempFolder("selvarinth-data").string();
    // ExeDir ends in a separator because file names are appended to it directly.
    std::strcpy(ExeDir, (folder_ + PathSeparator).c_str());
  }
  ~TempExeDir() {
    std::strcpy(ExeDir, saved_);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TempExeDir(const TempExeDir&) = delete;
  TempExeDir& operator=(const TempExeDir&) = delete;

  std::string Path(const std::string& name) const { return folder_ + PathSeparator + name; }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // A missing file reads as empty, just like one of zero bytes.
  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Every name in the folder.
  std::vector<std::string> Names() const {
    // The order is whatever the directory iteration yields.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  char saved_[DataPathSize];
  std::string folder_;
};
