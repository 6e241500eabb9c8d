// The program a player starts.

#include <string>

#include "shell/startup.h"
#include "shell/window.h"

int main(int argc, char** argv) {
  // The argument text: the command line without the program's name.
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  WindowUseWarningBoxes();
  return Entry(arguments.c_str());
}
