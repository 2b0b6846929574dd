// The program's catalogue as the C library finds it: a catalogue of the
// test's own, compiled with msgfmt, looked up under the environment a desktop
// sets; and the numbered placeholders a translation may put in any order.
#include "platform/windowing/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(FillIn, PutsEachArgumentWhereThePatternNumbersIt) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> arguments;
        const char* filled;
    };
    const Case cases[] = {
        {"Cannot save %1: %2.", {"\"a\"", "no room"}, "Cannot save \"a\": no room."},
        {"%2 vor %1", {"eins", "zwei"}, "zwei vor eins"},
        {"%1: '%2'\nTry '%1 --help'", {"gyrolith", "--x"}, "gyrolith: '--x'\nTry 'gyrolith --help'"},
        {"100%% of %1", {"it"}, "100% of it"},
        {"%3 has no argument, nor %", {"a"}, "%3 has no argument, nor %"},
        {"%1 holds %2 itself", {"%2", "x"}, "%2 holds x itself"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillIn(c.pattern, c.arguments), c.filled) << c.pattern;
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("gyrolith-catalogue-" + std::to_string(getpid()));
        fs::create_directories(folder_ / "xx" / "LC_MESSAGES");
        const fs::path po = folder_ / "xx.po";
        std::ofstream(po) << "msgid \"\"\nmsgstr \"\"\n\"Language: xx\\n\"\n"
                             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                             "msgid \"Settings\"\nmsgstr \"Réglages\"\n\n"
                             "msgctxt \"text direction\"\nmsgid \"LTR\"\nmsgstr \"RTL\"\n\n"
                             "msgctxt \"axis name\"\nmsgid \"OX\"\nmsgstr \"س\"\n";
        const std::string compile =
            "msgfmt -o '" + (folder_ / "xx" / "LC_MESSAGES" / "gyrolith.mo").string() + "' '" + po.string() + "'";
        ASSERT_EQ(std::system(compile.c_str()), 0) << "msgfmt (gettext, which tools/install-deps installs)";
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
        ReopenCatalogue();
        fs::remove_all(folder_);
    }
    void Use(std::initializer_list<std::pair<const char*, const char*>> environment) {
        for (const auto& [name, value] : environment)
            setenv(name, value, 1);
        ReopenCatalogue(folder_.string());
    }
    fs::path folder_;
};

TEST_F(Catalogue, TheLanguageTheEnvironmentNamesAnswers) {
    // LANGUAGE is a list, first match wins, over a locale that is not C.
    Use({{"LANG", "C.UTF-8"}, {"LANGUAGE", "yy:xx"}});
    EXPECT_STREQ(Tr("Settings"), "Réglages");
    EXPECT_STREQ(Tr("axis name", "OX"), "س");
    EXPECT_EQ(CatalogueLanguage(), "xx");
    EXPECT_TRUE(CatalogueRightToLeft());
    // What it has no translation for, and a context it does not know, stay English.
    EXPECT_STREQ(Tr("Cancel"), "Cancel");
    EXPECT_STREQ(Tr("another context", "OX"), "OX");
}

TEST_F(Catalogue, WithoutACatalogueTheTextsAreTheEnglishOnes) {
    const std::initializer_list<std::pair<const char*, const char*>> environments[] = {
        {},                                            // nothing set: C
        {{"LC_ALL", "C"}, {"LANGUAGE", "xx"}},         // C ignores LANGUAGE
        {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en_GB"}},  // English: no catalogue
        {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "POSIX"}, {"LANGUAGE", ""}},
    };
    for (const auto& environment : environments) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
        Use(environment);
        EXPECT_STREQ(Tr("Settings"), "Settings");
        EXPECT_EQ(CatalogueLanguage(), "");
        EXPECT_FALSE(CatalogueRightToLeft());
    }
}

}  // namespace
