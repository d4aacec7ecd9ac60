// The JSON writer in process: numbers in their shortest round-trip form or null, strings
// escaped, bytes that are not UTF-8 read as Latin-1.
#include "reports/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Number(double v)
{
    std::string out;
    AppendJsonNumber(out, v);
    return out;
}

std::string String(const std::string& text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

TEST(JsonText, NumbersInTheirShortestFormOrNull)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0.1, "0.1"},
        {-2.5e-06, "-2.5e-06"},
        {3600, "3600"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1e21, "1e+21"},
        {1.0 / 3, "0.3333333333333333"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Number(r.value), r.text);
    EXPECT_EQ(ShortestText(std::numeric_limits<double>::quiet_NaN()), "");
}

TEST(JsonText, EveryNumberReadsBackAndNoShorterTextWould)
{
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::uint64_t> bits;
    int checked = 0;
    while (checked < 2000) {
        const std::uint64_t b = bits(rng);
        double v;
        static_assert(sizeof v == sizeof b, "64-bit doubles");
        std::memcpy(&v, &b, sizeof v);
        if (!std::isfinite(v))
            continue;
        ++checked;
        const std::string text = ShortestText(v);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        // No text of fewer characters reads back to the same double.
        for (int p = 1; p <= 17; ++p) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
            if (std::strtod(buf, nullptr) == v) {
                // The fewest digits that read back, in scientific form; the text is no longer
                // (it may be the fixed form of the same or fewer characters).
                ASSERT_LE(text.size(), std::strlen(buf)) << text << " where " << buf << " reads back";
                break;
            }
        }
    }
}

TEST(JsonText, StringsAreEscapedAndAlwaysValidUtf8)
{
    const struct {
        std::string text;
        const char* json;
    } rows[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
        {std::string("nul\0one\x01\x1f\x7f", 10), "\"nul\\u0000one\\u0001\\u001f\\u007f\""},
        {"\xC2\xB5m and \xE2\x80\x94 and \xF0\x9F\x98\x80", "\"\xC2\xB5m and \xE2\x80\x94 and \xF0\x9F\x98\x80\""},
        // Not UTF-8: each such byte is a Latin-1 character, written as its code point.
        {"\xB5m", "\"\\u00b5m\""},
        {"caf\xE9", "\"caf\\u00e9\""},
        {"\xC0\xAF", "\"\\u00c0\\u00af\""},             // overlong
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // a surrogate
        {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // above U+10FFFF
        {"\xE2\x80", "\"\\u00e2\\u0080\""},              // cut short
        {"\xFF", "\"\\u00ff\""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(String(r.text), r.json) << r.json;
}

}  // namespace
