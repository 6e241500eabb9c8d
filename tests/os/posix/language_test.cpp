// How a POSIX host's locale variables give the language identifier.

#include <gtest/gtest.h>

#include <utility>

#include "platform/language.h"
#include "platform/posix/language.h"
#include "support/host.h"

namespace {

// The region must match whole: zh_TWX and a bare zh fall back to 1033, as null does. What follows
// the dot or the @ does not change the result.
TEST(Language, LocaleNamesGiveTheLanguageIdentifier) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"zh_TW.UTF-8", 1028}, {"zh_HK", 1028},     {"zh_TW.Big5@euro", 1028},
      {"zh_CN.UTF-8", 2052}, {"zh_SG.GB2312", 2052}, {"zh", 1033},
      {"zh_TWX", 1033},      {"en_US.UTF-8", 1033}, {"C", 1033},
      {"", 1033},            {nullptr, 1033},
  };
  for (const auto& [locale, id] : cases) {
    SCOPED_TRACE(locale ? locale : "(null)");
    EXPECT_EQ(LanguageIdForLocale(locale), id);
  }
}

// An empty LC_ALL counts as not set, so LC_MESSAGES decides and gives 2052. Once LC_ALL has a
// value it wins; with both removed LANG gives 1028, and with none 1033.
TEST(Language, TheFirstLocaleVariableThatIsSetDecides) {
  SetEnvironment("LC_ALL", "");
  SetEnvironment("LC_MESSAGES", "zh_CN.UTF-8");
  SetEnvironment("LANG", "zh_TW.UTF-8");
  EXPECT_EQ(SystemLanguageId(), 2052u);
  SetEnvironment("LC_ALL", "zh_HK.UTF-8");
  EXPECT_EQ(SystemLanguageId(), 1028u);
  SetEnvironment("LC_ALL", nullptr);
  SetEnvironment("LC_MESSAGES", nullptr);
  EXPECT_EQ(SystemLanguageId(), 1028u);
  SetEnvironment("LANG", nullptr);
  EXPECT_EQ(SystemLanguageId(), 1033u);
}

}  // namespace
