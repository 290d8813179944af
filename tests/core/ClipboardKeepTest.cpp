#include "core/ClipboardKeep.h"

#include "core/ClipboardRestore.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace ostrel;

namespace {
constexpr std::uint32_t kRegistered = 0xC123;  // any registered format's number
constexpr std::uint64_t kMiB = 1 << 20;
}  // namespace

TEST(ClipboardKeep, TheContentKindsAreKeptAtAnySizeAndEveryOtherFormatUpToAMegabyte)
{
    struct Case {
        std::uint32_t format;
        std::u16string_view name;
        bool content;
    } cases[] = {
        {clip::kUnicodeText, u"", true},
        {clip::kText, u"", true},
        {clip::kOemText, u"", true},
        {clip::kLocale, u"", true},
        {clip::kDib, u"", true},
        {clip::kDibV5, u"", true},
        {clip::kHdrop, u"", true},
        {kRegistered, u"HTML Format", true},
        {kRegistered, u"html format", true},  // ASCII case ignored
        {kRegistered, u"Rich Text Format", true},
        {kRegistered, u"Rich Text Format Without Objects", true},
        {kRegistered, u"RTF As Text", true},
        {kRegistered, u"PNG", true},
        {kRegistered, u"Shell IDList Array", true},
        {kRegistered, u"FileGroupDescriptorW", true},
        {kRegistered, u"FileContents", true},
        {kRegistered, u"FileNameW", true},
        {kRegistered, u"Preferred DropEffect", true},
        {kRegistered, u"UniformResourceLocatorW", true},
        // A program's own formats, and the standard ones that are not the content kinds.
        {kRegistered, u"Biff12", false},
        {kRegistered, u"XML Spreadsheet", false},
        {kRegistered, u"Ostrel Test Private", false},
        {kRegistered, u"", false},
        {kRegistered, u"PNG ", false},  // names match whole
        {kRegistered, u"HTML", false},
        {clip::kSylk, u"", false},
        {clip::kTiff, u"", false},
        {clip::kWave, u"", false},
        // A standard number never counts by a name, nor a private one.
        {clip::kWave, u"PNG", false},
        {clip::kPrivateFirst, u"HTML Format", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format << " " << std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(IsClipboardContentFormat(c.format, c.name), c.content);
        // The limit of one format: a megabyte for the others, the copy's total for the content.
        EXPECT_TRUE(KeptClipboardSize().Add(c.format, c.name, kMiB));
        EXPECT_EQ(KeptClipboardSize().Add(c.format, c.name, kMiB + 1), c.content);
        EXPECT_EQ(KeptClipboardSize().Add(c.format, c.name, kKeptClipboardMostBytes), c.content);
        EXPECT_FALSE(KeptClipboardSize().Add(c.format, c.name, kKeptClipboardMostBytes + 1));
    }
}

TEST(ClipboardKeep, ACopyHoldsSixteenMegabytesInAllAndAFormatOverItsLimitEndsIt)
{
    struct Case {
        const char* what;
        std::initializer_list<std::uint64_t> textAndImage;  // CF_UNICODETEXT, CF_DIB, alternately
        std::uint64_t registered;                           // then a program's own format
        bool kept;
    } cases[] = {
        {"12 MB of text and image, and a program's format", {6'000'000, 6'000'000}, 1000, true},
        {"exactly 16 MiB", {8 * kMiB, 8 * kMiB - kMiB}, kMiB, true},
        {"a byte over 16 MiB", {8 * kMiB, 8 * kMiB - kMiB}, kMiB + 1, false},
        {"a byte over in the content", {8 * kMiB, 8 * kMiB + 1}, 0, false},
        {"a program's format a byte over its megabyte", {100, 100}, kMiB + 1, false},
        {"nothing but empty formats", {0, 0}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeptClipboardSize size;
        bool kept = true;
        std::uint32_t format = clip::kUnicodeText;
        for (std::uint64_t bytes : c.textAndImage) {
            kept = kept && size.Add(format, u"", bytes);
            format = format == clip::kUnicodeText ? clip::kDib : clip::kUnicodeText;
        }
        kept = kept && size.Add(kRegistered, u"Biff12", c.registered);
        EXPECT_EQ(kept, c.kept);
        if (c.kept) {
            std::uint64_t total = c.registered;
            for (std::uint64_t bytes : c.textAndImage) total += bytes;
            EXPECT_EQ(size.Total(), total);
        }
    }
    // The image is read once, in the form listed first; an empty block is no image.
    for (std::uint32_t first : {clip::kDib, clip::kDibV5}) {
        KeptClipboardSize image;
        EXPECT_TRUE(image.Reads(first));
        ASSERT_TRUE(image.Add(first, u"", 0));
        EXPECT_TRUE(image.Reads(clip::kDib));
        ASSERT_TRUE(image.Add(first, u"", 6'000'000));
        EXPECT_FALSE(image.Reads(clip::kDib));
        EXPECT_FALSE(image.Reads(clip::kDibV5));
        EXPECT_TRUE(image.Reads(clip::kUnicodeText));
    }
    // Past the total, a further format, however small, does not fit.
    KeptClipboardSize full;
    ASSERT_TRUE(full.Add(clip::kUnicodeText, u"", kKeptClipboardMostBytes));
    EXPECT_FALSE(full.Add(clip::kLocale, u"", 1));
    EXPECT_TRUE(full.Add(clip::kLocale, u"", 0));
}
