#pragma once
// Folders of the user's own on a POSIX host: only the user can create
// files in them, so nothing another user planted can be found there.

#include <string>

// `path` is a folder of this user's (itself, not a link to one) that
// nobody else may write in; otherwise false with the reason in `why`.
bool IsPrivateFolder(const char* path, std::string& why);

// $`variable`/`program` where that variable holds an absolute path, else
// ~/`homeRelative`/`program`; each missing part created with mode 0700
// and the result checked with IsPrivateFolder. Empty, with the reason
// naming the folder in `why`, where there is none.
std::string PrivateUserFolder(const char* variable, const char* homeRelative, const char* program,
                              std::string& why);

// `base`/`program` (`base` an absolute path), made and checked as above.
std::string PrivateFolderIn(const std::string& base, const char* program, std::string& why);
