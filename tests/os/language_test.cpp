// The system language as the host tells it. ctest runs this case under
// LC_ALL set to a few locales (see CMakeLists.txt), the environment from
// which a POSIX host and Wine alike take the user's language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/language.h"

namespace {

TEST(SystemLanguage, FollowsTheLocaleOfTheSession) {
  const char* expected = std::getenv("SELVARINTH_EXPECTED_LANGUAGE");
  if (!expected) GTEST_SKIP() << "run by the language_* tests, with a locale set";
  EXPECT_EQ(SystemLanguageId(), std::stoul(expected)) << "LC_ALL=" << std::getenv("LC_ALL");
}

}  // namespace
