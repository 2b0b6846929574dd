/*
 * Checks how float edits are read from and shown as text, and how arguments are put into message
 * patterns. A table of texts drives ParseFloatText. FormatFloatG is held against snprintf over a
 * grid of values and digit counts, and against a few pinned strings that need no C library. The
 * comparison with snprintf is valid only in the "C" numeric locale, so the fixture that switches
 * to a decimal-comma locale puts the earlier one back after its test.
 */
#include "platform/framework/DataExchangeText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Parsing: the saving direction of a float edit.

struct ParseCase {
    // A std::string rather than a C string because one row holds an embedded NUL:
    // std::string("5\0", 2) is two characters long, while a plain literal would end after the 5.
    std::string text;
    bool accepted;
    // In a refused row this is only a filler, since the test then expects the output argument to
    // be unchanged.
    float value;  // compared bit for bit, so +0 and -0 differ
    const char* why;
};

// The long rows pair a mantissa with an exponent that cancels it. "1" with 400 zeros and "e-400"
// is 10^400 * 10^-400 = 1, and "0." with 400 zeros and "25e401" is 25 * 10^-402 * 10^401 = 2.5.
// Mantissa and exponent have to be taken together, because the mantissa alone would overflow or
// vanish.
std::vector<ParseCase> ParseCases() {
    const std::string hundredZeros(100, '0');
    // Four hundred digits exceed even a double, which ends near 1.8e308, so a parser that goes
    // through double gains nothing on these rows.
    const std::string fourHundredZeros(400, '0');
    return {
        // The numbers the Settings dialog is about.
        {"50", true, 50.0f, "plain whole number"},
        {"20", true, 20.0f, "camera distance lower bound"},
        {"14", true, 14.0f, "axis distance upper bound"},
        {"0.1", true, 0.1f, "rounded to the nearest float"},
        {"12.5", true, 12.5f, "fraction"},

        // Zero: only when the text starts with the digit 0.
        {"0", true, 0.0f, "the digit zero"},
        {"00", true, 0.0f, "what a two-digit edit can hold"},
        {"0.0", true, 0.0f, "starts with 0"},
        {" 0 ", true, 0.0f, "blanks around are not part of the number"},
        {"0.", true, 0.0f, "starts with 0; trailing point allowed"},
        {"0e5", true, 0.0f, "starts with 0; exponent of zero is zero"},
        {"-0", false, 0.0f, "zero not written with a leading 0"},
        {"+0", false, 0.0f, "zero not written with a leading 0"},
        {".0", false, 0.0f, "zero not written with a leading 0"},
        {"-0.0", false, 0.0f, "zero not written with a leading 0"},

        // Blanks: only ' ' and '\t', only around the number.
        {"", false, 0.0f, "empty edit"},
        {" ", false, 0.0f, "blanks only"},
        {"\t \t", false, 0.0f, "blanks only"},
        {"\t5\t", true, 5.0f, "tabs around"},
        {"  -5 ", true, -5.0f, "blanks then sign"},
        {"5 5", false, 0.0f, "two numbers"},
        {"- 5", false, 0.0f, "blank between sign and digits"},
        {"5\n", false, 0.0f, "newline is not a blank here"},
        {"\r5", false, 0.0f, "carriage return is not a blank here"},
        {"\xC2\xA0"
         "5",
         false, 0.0f, "no-break space is not a blank here"},
        {std::string("5\0", 2), false, 0.0f, "embedded NUL is not a blank"},

        // Signs, points and exponents.
        {"+5", true, 5.0f, "explicit plus"},
        {"-5", true, -5.0f, "negative; the range check refuses it later"},
        {"-0.5", true, -0.5f, "negative fraction"},
        {".5", true, 0.5f, "no digit before the point"},
        {"5.", true, 5.0f, "no digit after the point"},
        {"1e1", true, 10.0f, "exponent"},
        {"1E+1", true, 10.0f, "capital E, signed exponent"},
        {"25e-1", true, 2.5f, "negative exponent"},
        {".", false, 0.0f, "point without digits"},
        {"+", false, 0.0f, "sign without digits"},
        {"e5", false, 0.0f, "exponent without mantissa"},
        {"1e", false, 0.0f, "exponent without digits"},
        {"1e+", false, 0.0f, "exponent sign without digits"},
        {"+-5", false, 0.0f, "two signs"},
        {"1e1.5", false, 0.0f, "fractional exponent"},
        {"1.2.3", false, 0.0f, "two points"},

        // Not decimal numbers, or not numbers at all.
        {"0x10", false, 0.0f, "hexadecimal"},
        {"inf", false, 0.0f, "infinity would break the scene"},
        {"-infinity", false, 0.0f, "infinity would break the scene"},
        {"nan", false, 0.0f, "NaN would break the scene"},
        {"1,5", false, 0.0f, "decimal comma: the same text means the same on every desktop"},
        {"1_000", false, 0.0f, "digit separator"},
        {"5abc", false, 0.0f, "trailing garbage: the whole text must be used"},
        {"abc", false, 0.0f, "letters"},
        {"\xEF\xBC\x91", false, 0.0f, "full-width digit one: only ASCII digits"},

        // Beyond the float range.
        {"1e39", false, 0.0f, "overflows float"},
        {"-1e39", false, 0.0f, "overflows float"},
        {"3.5e38", false, 0.0f, "overflows float"},
        {"0.5e40", false, 0.0f, "overflows float; starting with 0 does not make it zero"},
        {"3.4028235e38", true, FLT_MAX, "rounds to the largest float"},
        {"1e99999999999999999999", false, 0.0f, "huge exponent"},
        {"1e-50", false, 0.0f, "underflows to zero, and does not start with 0"},
        {"-1e-50", false, 0.0f, "underflows to zero, and does not start with 0"},
        {"0.000000000000000000000000000000000000000000000000001", true, 0.0f,
         "underflows to zero and starts with 0: zero is a valid value"},
        {"1e-40", true, 1e-40f, "subnormal float is still a finite value"},

        // Very long digit strings.
        {"1" + fourHundredZeros, false, 0.0f, "400-digit integer overflows"},
        {fourHundredZeros, true, 0.0f, "400 zeros are zero"},
        {"5." + fourHundredZeros, true, 5.0f, "400 trailing fraction zeros"},
        {"1" + fourHundredZeros + "e-400", true, 1.0f, "long mantissa scaled back by the exponent"},
        {"0." + fourHundredZeros + "25e401", true, 2.5f, "long fraction scaled up by the exponent"},
        {"0." + hundredZeros + "1", true, 0.0f, "underflows to zero and starts with 0"},
    };
}

TEST(ParseFloatText, AcceptsExactlyTheDecimalNumbersItShould) {
    // No row of the table yields this value, so finding it afterwards shows that a refused text
    // did not write to the output argument.
    constexpr float untouched = -123.25f;
    for (const ParseCase& c : ParseCases()) {
        SCOPED_TRACE("text \"" + c.text + "\": " + c.why);
        float value = untouched;
        const bool accepted = ParseFloatText(c.text, value);
        EXPECT_EQ(accepted, c.accepted);
        // A parser that stores a partial result before it fails is caught here: "5abc" must leave
        // -123.25 behind, not 5.
        const float expected = c.accepted ? c.value : untouched;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected))
            << "value " << value << ", expected " << expected;
    }
}

// What the edit shows must read back as the same value, or opening the dialog
// and pressing OK would change the scene.
TEST(ParseFloatText, ReadsBackWhatFormatFloatGShowsForDialogValues) {
    // These values need at most six significant digits, so nothing is lost at this precision.
    // 1234567 would not qualify: it shows as "1.23457e+06" and reads back as 1234570.
    for (float f : {0.0f, 10.0f, 14.0f, 20.0f, 50.0f, 53.0f, 12.5f, 0.25f}) {
        SCOPED_TRACE(f);
        // Starts at a value that is not in the list, so a parser that reports success without
        // storing anything fails the comparison below.
        float back = -1.0f;
        ASSERT_TRUE(ParseFloatText(FormatFloatG(f, 6), back));
        EXPECT_EQ(back, f);
    }
}

// ---------------------------------------------------------------------------
// Formatting: must equal "%.*g" in the "C" locale.

std::string PrintfG(double value, int digits) {
    // The whole text has to fit, because n is the length snprintf wanted and not the length it
    // stored. The largest request is 1500 significant digits, which leaves ample room for sign,
    // point and exponent.
    char buffer[2048];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

// Many of these values sit where "%g" changes form. With six digits 999999.5 rounds up to "1e+06"
// while 123456 stays in full, and 1e-4 prints as "0.0001" while 1e-5 becomes "1e-05". Signed
// zeros, subnormals, infinities and NaNs cover the ends of the range.
const std::vector<double>& FormatValues() {
    static const std::vector<double> values = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        10.0,
        14.0,
        20.0,
        50.0,
        53.0,
        -20.0,
        0.5,
        -1.5,
        static_cast<double>(0.1f),
        0.1,
        1.0 / 3.0,
        2.0 / 3.0,
        1e-4,
        1.5e-4,
        1e-5,
        1e-7,
        0.00012345,
        9.9999995,
        99999.95,
        999999.5,
        9999995.0,
        123456.0,
        1234567.0,
        123456789.0,
        1e15,
        1e16,
        1e100,
        -1e-100,
        static_cast<double>(FLT_MAX),
        -static_cast<double>(FLT_MAX),
        static_cast<double>(FLT_MIN),
        static_cast<double>(std::numeric_limits<float>::denorm_min()),
        DBL_MAX,
        DBL_MIN,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
    };
    return values;
}

TEST(FormatFloatG, MatchesPrintfInTheCLocale) {
    // A null argument only queries the locale. Should another test leave a different one set, this
    // stops here with a clear message instead of hundreds of mismatches over the decimal sign.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // Two of these are special to "%g": precision 0 counts as 1, and a negative precision counts
    // as not given, which means 6. With 17 digits any two different doubles can be told apart, and
    // 40 goes beyond that.
    for (int digits : {6, 0, 1, 2, 9, 17, 40, -1}) {
        for (double value : FormatValues()) {
            SCOPED_TRACE(testing::Message() << "digits " << digits << ", value " << PrintfG(value, 17));
            EXPECT_EQ(FormatFloatG(value, digits), PrintfG(value, digits));
        }
    }
}

TEST(FormatFloatG, MatchesPrintfForVeryManyDigits) {
    // Chosen for the length of their exact digits. 1e308 has 309 digits before the point and is
    // written out in full at this precision, and the smallest subnormal double has 751 significant
    // digits, so a short working buffer would not do.
    for (double value : {0.1, 1e308, std::numeric_limits<double>::denorm_min(), -DBL_MIN}) {
        SCOPED_TRACE(PrintfG(value, 17));
        EXPECT_EQ(FormatFloatG(value, 1500), PrintfG(value, 1500));
    }
}

// Pinned texts, independent of the C library: what the dialog shows.
TEST(FormatFloatG, ShowsDialogValuesAsExpected) {
    // 0.1f widened to double is about 0.10000000149, which six digits bring back to "0.1". 1234567
    // has seven digits before the point, one more than the precision, and so takes the exponent
    // form.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {50.0, "50"},
        {10.0, "10"},
        {0.0, "0"},
        {0.5, "0.5"},
        {1e-5, "1e-05"},
        {1234567.0, "1.23457e+06"},
        {static_cast<double>(0.1f), "0.1"},
        {-20.0, "-20"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatG(c.value, 6), c.text);
}

// A desktop whose numbers use a decimal comma. The C library's own printf and
// strtod follow it; we must not.
class CommaLocale : public testing::Test {
protected:
    // Stops at the first name that is installed and also makes printf write "0,5"; being accepted
    // by setlocale is not enough. If none qualifies, FAIL is a fatal failure, so googletest skips
    // the test body.
    void SetUp() override {
        // Copied into a string because the storage setlocale points to may be overwritten by the
        // next call to it.
        saved_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) && PrintfG(0.5, 6) == "0,5")
                return;
        }
        std::setlocale(LC_ALL, saved_.c_str());
        FAIL() << "no locale with a decimal comma is installed (tools/install-deps generates de_DE.UTF-8)";
    }
    // Runs after a failed SetUp too. The locale belongs to the whole process, so leaving the comma
    // in place would upset tests that run later, such as the one that asserts "C".
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

// SetUp has just seen printf write "0,5", so a formatter that leaned on the C library would fail
// the first check.
TEST_F(CommaLocale, FormattingKeepsThePoint) {
    EXPECT_EQ(FormatFloatG(0.5, 6), "0.5");
    EXPECT_EQ(FormatFloatG(1234567.0, 6), "1.23457e+06");
    EXPECT_EQ(FormatFloatG(50.0, 6), "50");
}

TEST_F(CommaLocale, ParsingKeepsThePoint) {
    float value = -1.0f;
    EXPECT_TRUE(ParseFloatText("1.5", value));
    EXPECT_EQ(value, 1.5f);
    // In this locale strtod would take "1,5" as one and a half. The refusal must also leave the
    // 1.5 from the call above in place.
    EXPECT_FALSE(ParseFloatText("1,5", value));
    EXPECT_EQ(value, 1.5f);
}

// ---------------------------------------------------------------------------
// Message arguments.

TEST(FormatString2, ReplacesBothPlaceholdersAndNothingElse) {
    // In "%12" the placeholder is "%1" and the 2 is plain text, giving "20" followed by "2". In
    // "%%1" the first percent sign stays and the second starts the placeholder.
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"Please enter a number between %1 and %2.", "Please enter a number between 20 and 53."},
        {"%2 before %1", "53 before 20"},
        {"%1%1 and %2%2", "2020 and 5353"},
        {"%12", "202"},                          // one digit after '%' only
        {"%0 %3 %x 100% %", "%0 %3 %x 100% %"},  // other '%' sequences stay
        {"%%1", "%20"},                          // "%%" is no escape here
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatString2(c.pattern, "20", "53"), c.expected) << "pattern \"" << c.pattern << '"';
}

// Inserted text must not be scanned again. Replacing over the whole string twice would go from
// "between %2 and %2." to "between %1 and %1.", so both placeholders have to be handled in one
// pass over the pattern.
TEST(FormatString2, DoesNotExpandPlaceholdersInsideArguments) {
    EXPECT_EQ(FormatString2("between %1 and %2.", "%2", "%1"), "between %2 and %1.");
}

}  // namespace
