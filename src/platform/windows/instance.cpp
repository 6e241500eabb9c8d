// The single-instance check on Windows: another copy, or a sibling program
// of the same family, shows by a top-level window of the desktop, found by
// the main window's class or by one of the siblings' titles. Nothing is
// claimed: this copy's own window is what a later copy finds.

#include <windows.h>

#include <cstring>

#include "platform/instance.h"

namespace {

// The sibling programs' titles, each also framed by underscores.
constexpr const char* SiblingTitles[] = {"QUILLMONT", "_QUILLMONT_", "VESPERLOOM", "_VESPERLOOM_"};

struct Search {
  char* Title;
  size_t Size;
  bool Found;
};

BOOL CALLBACK LookAtWindow(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  char className[256] = "";
  char title[256] = "";
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, title, sizeof title);
  bool matches = std::strcmp(className, InstanceWindowClass) == 0;
  for (const char* sibling : SiblingTitles) matches = matches || std::strcmp(title, sibling) == 0;
  if (matches) {
    // The last match names the running copy: the walk goes on to the end.
    if (search.Size > 0) {
      std::strncpy(search.Title, title, search.Size - 1);
      search.Title[search.Size - 1] = '\0';
    }
    search.Found = true;
  }
  return TRUE;
}

}  // namespace

InstanceFound InstanceClaim(const char*, char* otherTitle, size_t size, std::string&) {
  if (size > 0) otherTitle[0] = '\0';
  Search search{otherTitle, size, false};
  EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found ? InstanceFound::OtherRunning : InstanceFound::Alone;
}

void InstanceRelease() {}
