#include "core/Ini.h"
#include "support/Latin1.h"

#include <gtest/gtest.h>

using ostrel::IniEncoding;
using ostrel::IniFile;
using ostrel::test::FromLatin1;
using ostrel::test::ToLatin1;

namespace {

// Stand-ins for code page 932 (Shift_JIS) that know a few characters. ASCII is itself; any
// other byte or pair it does not know reads as U+30FB, as the system reads bytes it cannot map.
struct SjisChar {
    char16_t ch;
    std::string_view bytes;
};
constexpr SjisChar kSjis[] = {
    {u'表', "\x95\x5C"},  // its second byte is the ASCII backslash
    {u'示', "\x8E\xA6"}, {u'名', "\x96\xBC"}, {u'前', "\x91\x4F"}, {u'値', "\x92\x6C"},
};

std::u16string FromCp932(std::string_view s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            out.push_back(s[i++]);
            continue;
        }
        char16_t ch = u'\u30FB';
        for (const SjisChar& c : kSjis)
            if (s.substr(i, 2) == c.bytes) ch = c.ch;
        out.push_back(ch);
        i += ch == u'\u30FB' ? 1 : 2;
    }
    return out;
}

std::string ToCp932(std::u16string_view s)
{
    std::string out;
    for (char16_t ch : s) {
        if (ch < 0x80) {
            out.push_back(char(ch));
            continue;
        }
        std::string_view bytes = "\x81\x45";  // U+30FB
        for (const SjisChar& c : kSjis)
            if (c.ch == ch) bytes = c.bytes;
        out += bytes;
    }
    return out;
}

}  // namespace

TEST(IniFile, ReadingRules)
{
    const IniFile ini(
        u"orphan=1\r\n"
        u"[MainForm]\r\n"
        u"  Width  =   800 \t\r\n"
        u"; Height=1\r\n"
        u"\r\n"
        u"Height\x01=\x02 400\x1F\n"
        u"Width=1\n"
        u"noequals\r"
        u"Path=a=b \r\n"
        u"=empty key\r\n"
        u"[ Other ]\r\n"
        u"Key=\r\n"
        u"[mainform]\r\n"
        u"Left=7\r\n"
        u"[Other2]\r\n"
        u"Left=8");
    struct Case {
        std::u16string_view section, key;
        std::optional<std::u16string> value;
    } cases[] = {
        {u"MainForm", u"Width", u"800"},   // trimmed around "=", first of two keys wins
        {u"MAINFORM", u"width", u"800"},   // names match without regard to case
        {u"MainForm", u"Height", u"400"},  // control characters count as blanks
        {u"MainForm", u"Path", u"a=b"},    // split at the first "="
        {u"MainForm", u"", u"empty key"},
        {u"MainForm", u"noequals", std::nullopt},  // a line without "=" is no key
        {u"MainForm", u"; Height", std::nullopt},  // comment
        {u"MainForm", u"Left", std::nullopt},      // under the repeated header
        {u"Other", u"Key", u""},
        {u"Other2", u"Left", u"8"},      // a new header ends the skipped part; no final line break needed
        {u"", u"orphan", std::nullopt},  // before the first header
        {u"Missing", u"Width", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key), c.value)
            << std::string(c.section.begin(), c.section.end()) << "/" << std::string(c.key.begin(), c.key.end());
}

TEST(IniFile, HeaderNeedsBothBrackets)
{
    const IniFile ini(u"[A]\r\n[B\r\nx=1\r\nB]\r\n[]\r\ny=2\r\n[\r\n");
    EXPECT_EQ(ini.ReadString(u"A", u"x"), u"1");
    EXPECT_EQ(ini.ReadString(u"", u"y"), u"2");
    EXPECT_EQ(ini.Text(), u"[A]\r\n[B\r\nx=1\r\nB]\r\n\r\n[]\r\ny=2\r\n[\r\n\r\n");
}

TEST(ParseIniInteger, Table)
{
    struct Case {
        std::u16string_view text;
        std::optional<int32_t> value;
    } cases[] = {
        {u"650", 650},
        {u"-5", -5},
        {u"+12", 12},
        {u"007", 7},
        {u"0x300", 768},
        {u"0X1f", 31},
        {u"$300", 768},
        {u"-$10", -16},
        {u"0", 0},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"0x7FFFFFFF", 2147483647},
        {u"00000000000000000000001", 1},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"0x80000000", std::nullopt},
        {u"$FFFFFFFF", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"12abc", std::nullopt},
        {u"1 2", std::nullopt},
        {u"1.5", std::nullopt},
        {u"-", std::nullopt},
        {u"+", std::nullopt},
        {u"$", std::nullopt},
        {u"0x", std::nullopt},  // too short for the hex prefix, and no decimal number
        {u"x10", std::nullopt},
        {u"0x-5", std::nullopt},
        {u"-0x10", std::nullopt},
        {u"$G", std::nullopt},
        {u"\uFF11", std::nullopt},  // a full-width digit is no digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::ParseIniInteger(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

TEST(IniFile, ReadIntegerFallsBackToDefault)
{
    const IniFile ini(u"[MainForm]\r\nWidth=abc\r\nheight=$300\r\n");
    EXPECT_EQ(ini.ReadInteger(u"MainForm", u"Width", 650), 650);
    EXPECT_EQ(ini.ReadInteger(u"MainForm", u"Height", 350), 768);
    EXPECT_EQ(ini.ReadInteger(u"MainForm", u"Left", -1), -1);
    EXPECT_EQ(IniFile().ReadInteger(u"MainForm", u"Width", 650), 650);
}

TEST(IniFile, WriteIntoEmptyGivesTheFourLines)
{
    IniFile ini;
    ini.WriteInteger(u"MainForm", u"Width", 650);
    ini.WriteInteger(u"MainForm", u"Height", 350);
    EXPECT_EQ(ini.Text(), u"[MainForm]\r\nWidth=650\r\nHeight=350\r\n\r\n");
}

TEST(IniFile, WriteKeepsOrderAndDropsCommentsAndRepeatedHeader)
{
    IniFile ini(
        u"; settings\r\n"
        u"[First]\r\n"
        u"a = 1\r\n"
        u"\r\n"
        u"[mainform]\r\n"
        u"Left=3\r\n"
        u"width=1\r\n"
        u"; old\r\n"
        u"Top=4\r\n"
        u"free text\r\n"
        u"[Last]\n"
        u"b=2\n"
        u"[MainForm]\n"
        u"Height=999\n");
    ini.WriteInteger(u"MainForm", u"Width", 800);
    ini.WriteInteger(u"MainForm", u"Height", -5);
    EXPECT_EQ(ini.Text(),
              u"[First]\r\n"
              u"a=1\r\n"
              u"\r\n"
              u"[mainform]\r\n"
              u"Left=3\r\n"
              u"Width=800\r\n"
              u"Top=4\r\n"
              u"free text\r\n"
              u"Height=-5\r\n"
              u"\r\n"
              u"[Last]\r\n"
              u"b=2\r\n"
              u"\r\n");
}

TEST(IniFile, WriteAppendsMissingSectionAtTheEnd)
{
    IniFile ini(u"[Other]\r\nx=1\r\n");
    ini.WriteInteger(u"MainForm", u"Width", 650);
    ini.WriteInteger(u"MainForm", u"Height", 350);
    EXPECT_EQ(ini.Text(), u"[Other]\r\nx=1\r\n\r\n[MainForm]\r\nWidth=650\r\nHeight=350\r\n\r\n");
    // What was written reads back the same, and a second round changes nothing.
    EXPECT_EQ(IniFile(ini.Text()).Text(), ini.Text());
}

TEST(IniFile, DeleteKeyRemovesEveryLineOfTheKeyInItsSectionOnly)
{
    const std::u16string text = u"[Hotkey]\r\nKey=A\r\nOther=1\r\nkey=B\r\nKey\r\nKEY = C\r\n[Next]\r\nKey=D\r\n";
    struct Case {
        std::u16string_view section, key, expected;
    } cases[] = {
        // Every line of the key, whatever its case; a line without "=" that reads "Key" is no key.
        {u"hotkey", u"KEY", u"[Hotkey]\r\nOther=1\r\nKey\r\n\r\n[Next]\r\nKey=D\r\n\r\n"},
        {u"Next", u"Key", u"[Hotkey]\r\nKey=A\r\nOther=1\r\nkey=B\r\nKey\r\nKEY=C\r\n\r\n[Next]\r\n\r\n"},
        {u"Hotkey", u"Missing",
         u"[Hotkey]\r\nKey=A\r\nOther=1\r\nkey=B\r\nKey\r\nKEY=C\r\n\r\n[Next]\r\nKey=D\r\n\r\n"},
        {u"Missing", u"Key", u"[Hotkey]\r\nKey=A\r\nOther=1\r\nkey=B\r\nKey\r\nKEY=C\r\n\r\n[Next]\r\nKey=D\r\n\r\n"},
    };
    for (const auto& c : cases) {
        IniFile ini(text);
        ini.DeleteKey(c.section, c.key);
        EXPECT_EQ(ini.Text(), c.expected) << std::string(c.section.begin(), c.section.end());
    }
}

TEST(IniText, DetectsEncoding)
{
    using namespace std::string_view_literals;
    struct Case {
        std::string_view bytes;
        std::u16string text;
        IniEncoding encoding;
    } cases[] = {
        {"\xEF\xBB\xBF[\xE5\xB9\x85]\r\n", u"[幅]\r\n", IniEncoding::Utf8},
        {"\xEF\xBB\xBF", u"", IniEncoding::Utf8},
        {"\xEF\xBB\xBF"
         "a\xFF"
         "b\xE3\x81"
         "c\xF0\x9F\x98\x80",
         u"a\uFFFDb\uFFFDc\U0001F600", IniEncoding::Utf8},
        {"\xFF\xFE[\x00\x45\x5E]\x00"sv, u"[\u5E45]", IniEncoding::Utf16Le},
        {"\xFE\xFF\x00[\x5E\x45\x00]\x00"sv, u"[\u5E45]", IniEncoding::Utf16Be},
        {"\xFF\xFE"
         "a\x00"
         "b"sv,
         u"a", IniEncoding::Utf16Le},  // odd last byte dropped
        // Without a mark: UTF-8 when the bytes are valid UTF-8 and not all ASCII.
        {"[\xE5\xB9\x85]\r\n", u"[幅]\r\n", IniEncoding::Utf8NoMark},
        {"a\xF0\x9F\x98\x80", u"a\U0001F600", IniEncoding::Utf8NoMark},
        {"[A]\r\nx=1\r\n", u"[A]\r\nx=1\r\n", IniEncoding::Ansi},
        {"[A]\r\n\xE9", u"[A]\r\n\u00E9", IniEncoding::Ansi},
        {"\xE5\xB9\x85\xE9", u"\u00E5\u00B9\u0085\u00E9", IniEncoding::Ansi},  // one bad byte makes it ANSI
        {"\xED\xA0\x80", u"\u00ED\u00A0\u0080", IniEncoding::Ansi},            // an encoded surrogate
        {"\xC0\xAF", u"\u00C0\u00AF", IniEncoding::Ansi},                      // an overlong form
        {"\xEF\xBB", u"\u00EF\u00BB", IniEncoding::Ansi},                      // an incomplete mark is no mark
        {"", u"", IniEncoding::Ansi},
    };
    for (const auto& c : cases) {
        ostrel::IniText decoded = ostrel::DecodeIniText(c.bytes, FromLatin1);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.encoding, c.encoding);
    }
}

TEST(IniText, RoundTripsEachEncodingWithItsMark)
{
    const std::u16string text = u"[MainForm]\r\nName=幅\U0001F600\r\n\r\n";
    for (IniEncoding e : {IniEncoding::Utf8, IniEncoding::Utf8NoMark, IniEncoding::Utf16Le, IniEncoding::Utf16Be}) {
        std::string bytes = ostrel::EncodeIniText(text, e, ToLatin1);
        ostrel::IniText back = ostrel::DecodeIniText(bytes, FromLatin1);
        EXPECT_EQ(back.text, text);
        EXPECT_EQ(back.encoding, e);
    }
    EXPECT_EQ(ostrel::EncodeIniText(u"[A]\r\n", IniEncoding::Ansi, ToLatin1), "[A]\r\n");
    EXPECT_EQ(ostrel::EncodeIniText(u"\u5E45", IniEncoding::Utf16Be, ToLatin1), std::string("\xFE\xFF\x5E\x45"));
    EXPECT_EQ(ostrel::EncodeIniText(u"\u5E45", IniEncoding::Utf8NoMark, ToLatin1), "\xE5\xB9\x85");
    EXPECT_EQ(ostrel::EncodeIniText(u"a\xD800"
                                    u"b",
                                    IniEncoding::Utf8, ToLatin1),
              "\xEF\xBB\xBF"
              "a\xEF\xBF\xBD"
              "b");
}

// On a Japanese system the ANSI code page is 932. Its Shift_JIS bytes are not valid UTF-8 and
// keep the ANSI path; a file Notepad saved as UTF-8 without a mark must not go through it, which
// would garble it. Either way the write changes nothing but the two values.
TEST(IniText, CodePage932FilesSurviveTheWrite)
{
    using namespace std::string_literals;
    const std::u16string japanese = u"[表示]\r\n名前=値\r\n\r\n";
    struct Case {
        const char* name;
        std::string other;  // the bytes of the section besides [MainForm]
        std::u16string text;
        IniEncoding encoding;
    } cases[] = {
        {"Shift_JIS", ToCp932(japanese), japanese, IniEncoding::Ansi},
        {"UTF-8 without a mark", "[\xE8\xA1\xA8\xE7\xA4\xBA]\r\n\xE5\x90\x8D\xE5\x89\x8D=\xE5\x80\xA4\r\n\r\n"s,
         japanese, IniEncoding::Utf8NoMark},
        {"ASCII", "[Other]\r\nName=x\r\n\r\n", u"[Other]\r\nName=x\r\n\r\n", IniEncoding::Ansi},
    };
    const std::string size = "[MainForm]\r\nWidth=1\r\nHeight=2\r\n\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ostrel::IniText read = ostrel::DecodeIniText(c.other + size, FromCp932);
        EXPECT_EQ(read.encoding, c.encoding);
        EXPECT_EQ(read.text, c.text + u"[MainForm]\r\nWidth=1\r\nHeight=2\r\n\r\n");
        IniFile ini(read.text);
        ini.WriteInteger(u"MainForm", u"Width", 800);
        ini.WriteInteger(u"MainForm", u"Height", 600);
        EXPECT_EQ(ostrel::EncodeIniText(ini.Text(), read.encoding, ToCp932),
                  c.other + "[MainForm]\r\nWidth=800\r\nHeight=600\r\n\r\n");
    }
}
