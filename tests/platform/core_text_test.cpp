// Windows-1252 text: conversion to and from UTF-8, byte-wise case folding, bounded copies.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "platform/text.h"

namespace {
TEST(Text, EveryByteSurvivesTheRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = Cp1252ToUtf8(one);
        EXPECT_EQ(Utf8ToCp1252(utf8), one) << "byte " << b;
        // Everything above ASCII takes more than one byte in UTF-8.
        EXPECT_EQ(utf8.size() == 1, b < 0x80) << "byte " << b;
    }
}

TEST(Text, BytesMapToTheirCharacters) {
    struct Case {
        const char* cp1252;
        const char* utf8;
    };
    const Case cases[] = {
        {"\xE4\xF6\xFC\xDF\xC4\xD6\xDC", "äöüßÄÖÜ"},
        {"\x80", "€"},
        {"\x84\x93\x94", "„“”"},
        {"\x85", "…"},
        {"\x96\x97", "–—"},
        {"\x8A\x9A\x9F", "ŠšŸ"},
        {"\xA0\xB0\xFF", "\u00A0°ÿ"},
        {"A-Eingang = 5 V", "A-Eingang = 5 V"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(Text, UnmappableAndBrokenInputBecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    };
    const Case cases[] = {
        {"Ω", "?"},                  // no Windows-1252 byte
        {"a\xF0\x9F\x98\x80z", "a?z"},  // outside the basic plane
        {"\xC3", "?"},               // cut sequence
        {"\xC3(", "?("},             // bad continuation byte
        {"\xFF\xFE", "??"},
        {"\xC2\x80", "?"},           // the C1 control 0x80 is the Euro sign's byte, not itself
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.cp1252;
}

TEST(Text, OnlyAsciiLettersFold) {
    EXPECT_EQ(UpperAscii("schreibe \xE4z"), "SCHREIBE \xE4Z");
    EXPECT_TRUE(EqualsNoCase("Zufallswert", "ZUFALLSWERT"));
    EXPECT_FALSE(EqualsNoCase("Eing\xE4nge", "EING\xC4NGE"));  // ä matches only ä
    EXPECT_FALSE(EqualsNoCase("Zahl", "Zahl "));
    EXPECT_TRUE(StartsWithNoCase("schreibe Zeit", "SCHRE"));
    EXPECT_FALSE(StartsWithNoCase("Sch", "Schre"));
    EXPECT_EQ(AsciiLower('@'), '@');
    EXPECT_EQ(AsciiUpper('['), '[');
}

TEST(Text, CopyLimitedCutsAndTerminates) {
    char buf[4] = {'x', 'x', 'x', 'x'};
    CopyLimited(buf, "Vexo", sizeof buf);
    EXPECT_STREQ(buf, "Vex");
    CopyLimited(buf, "", sizeof buf);
    EXPECT_STREQ(buf, "");
    char one[1] = {'x'};
    CopyLimited(one, "abc", 1);
    EXPECT_EQ(one[0], '\0');
    CopyLimited(one, "abc", 0);  // no room: nothing written
    CopyLimited(nullptr, "abc", 5);
}
}  // namespace

namespace {
TEST(Text, UpperCaseOfNamesFoldsTheAccentedLettersToo) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"m\xFCller.vxt", "M\xDCLLER.VXT"},           // ü
        {"\xE4\xF6\xFC\xE0\xE9\xFE", "\xC4\xD6\xDC\xC0\xC9\xDE"},
        {"stra\xDF" "e", "STRA\xDF" "E"},              // ß has no capital
        {"\xF7\xB5\xAA", "\xF7\xB5\xAA"},              // ÷, µ, ª stay
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},      // š œ ž ÿ
        {"ABC 123", "ABC 123"},
    };
    for (const Case& c : cases) EXPECT_EQ(UpperCp1252(c.in), c.out) << c.in;
}

// A text from the system (an error reason, a file name) comes in as the locale writes it and
// is turned into Windows-1252 once.
TEST(Text, SystemTextIsConvertedFromTheLocalesEncoding) {
    const std::string saved = setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C.UTF-8", "C"}) {
        ASSERT_NE(setlocale(LC_ALL, locale), nullptr) << locale;
        EXPECT_EQ(SystemTextToCp1252("das Ger\xC3\xA4t fehlt"), "das Ger\xE4t fehlt") << locale;
        EXPECT_EQ(SystemTextToCp1252("\xE2\x82\xAC \xF0\x9F\x98\x80"), "\x80 ?") << locale;  // € and a face
        EXPECT_EQ(Cp1252ToSystemText("M\xDCLLER.VXT"), "M\xC3\x9CLLER.VXT") << locale;
        EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory") << locale;
    }
    setlocale(LC_ALL, saved.c_str());
}
}  // namespace
