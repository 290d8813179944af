// The search's pieces over real Win32: the box in a window of this process (what it reports,
// and what it keeps from the palette while the IME composes), and the library read on the
// worker thread from a folder tree on disk.
#include "core/SearchReading.h"
#include "platform/IndexCacheFile.h"
#include "platform/Library.h"
#include "platform/LibraryIndexer.h"
#include "platform/Messages.h"
#include "platform/SearchBox.h"
#include "platform/Window.h"
#include "support/win/MessagePump.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ostrel::test::DispatchPending;
using ostrel::test::PumpUntil;

constexpr int kBoxId = 5, kLabelId = 6;

// A parent that passes the box its commands, as the tool bar does, and counts what it reports.
class BoxHost final : public ostrel::win::Window {
public:
    BoxHost()
    {
        ostrel::win::RegisterWindowClass({.name = L"OstrelTestSearchHost"});
        Create(0, L"OstrelTestSearchHost", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, nullptr);
        box.Create(Hwnd(), kBoxId, kLabelId, L"検索",
                   {.changed = [this] { changes.push_back(box.Text()); },
                    .toResults = [this] { ++toResults; },
                    .escape = [this] { ++escapes; }});
    }
    ~BoxHost() { Destroy(); }

    void Key(WPARAM vk, LPARAM lp = 1)
    {
        ::SendMessageW(box.Hwnd(), WM_KEYDOWN, vk, lp);
        DispatchPending();
    }

    ostrel::win::SearchBox box;
    std::vector<std::u16string> changes;
    int toResults = 0, escapes = 0;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_COMMAND && box.OnCommand(wp, lp)) return 0;
        return DefaultHandling(msg, wp, lp);
    }
};

}  // namespace

TEST(SearchBox, ACompositionThatEndsElsewhereIsOverForTheBoxOnceItLosesTheFocus)
{
    BoxHost host;
    ::SendMessageW(host.box.Hwnd(), WM_IME_STARTCOMPOSITION, 0, 0);
    ::SetWindowTextW(host.box.Hwnd(), L"とうきょう");
    EXPECT_TRUE(host.box.Composing());
    EXPECT_TRUE(host.changes.empty());
    // The user clicks elsewhere; the IME ends the composition there, not in the box.
    ::SendMessageW(host.box.Hwnd(), WM_KILLFOCUS, 0, 0);
    DispatchPending();
    EXPECT_FALSE(host.box.Composing());
    EXPECT_EQ(host.changes, std::vector<std::u16string>{u"とうきょう"});
    host.Key(VK_RETURN);  // Enter works again
    EXPECT_EQ(host.toResults, 1);
}

TEST(SearchBox, ReportsCommittedTextAndTheKeysThatLeaveIt)
{
    BoxHost host;
    ::SetWindowTextW(host.box.Hwnd(), L"がいど");
    EXPECT_EQ(host.changes, std::vector<std::u16string>{u"がいど"});

    // A composition open in the box: its changes wait for its end, and its keys are the IME's.
    ::SendMessageW(host.box.Hwnd(), WM_IME_STARTCOMPOSITION, 0, 0);
    ::SetWindowTextW(host.box.Hwnd(), L"がいどあ");
    host.Key(VK_RETURN);
    host.Key(VK_ESCAPE);
    host.Key(VK_PROCESSKEY);
    EXPECT_EQ(host.changes.size(), 1u);
    EXPECT_EQ(host.toResults, 0);
    EXPECT_EQ(host.box.Text(), u"がいどあ");
    ::SendMessageW(host.box.Hwnd(), WM_IME_ENDCOMPOSITION, 0, 0);
    DispatchPending();
    EXPECT_EQ(host.changes, (std::vector<std::u16string>{u"がいど", u"がいどあ"}));

    // Enter and Down go to the results, once per press.
    host.Key(VK_RETURN);
    host.Key(VK_DOWN);
    host.Key(VK_RETURN, 1 | (1 << 30));
    EXPECT_EQ(host.toResults, 2);

    // Escape empties the box (a change), then, in the empty box, is reported.
    host.Key(VK_ESCAPE);
    EXPECT_EQ(host.box.Text(), u"");
    EXPECT_EQ(host.changes.back(), u"");
    EXPECT_EQ(host.escapes, 0);
    host.Key(VK_ESCAPE);
    EXPECT_EQ(host.escapes, 1);

    // Emptied by the program: not reported.
    ::SetWindowTextW(host.box.Hwnd(), L"x");
    const size_t changes = host.changes.size();
    host.box.Clear();
    EXPECT_EQ(host.box.Text(), u"");
    EXPECT_EQ(host.changes.size(), changes);
}

namespace {

// A window that receives the reader's message and keeps the numbers that came.
class ReadHost final : public ostrel::win::Window {
public:
    ReadHost()
    {
        ostrel::win::RegisterWindowClass({.name = L"OstrelTestReadHost"});
        Create(0, L"OstrelTestReadHost", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
    }
    ~ReadHost() { Destroy(); }
    std::vector<WPARAM> read;
    std::vector<bool> succeeded;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == ostrel::win::WM_LIBRARY_READ) {
            read.push_back(wp);
            succeeded.push_back(lp != 0);
        }
        return DefaultHandling(msg, wp, lp);
    }
};

std::vector<std::u16string> Texts(const ostrel::win::LibraryIndex& index)
{
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < index.snippets.Size(); ++i)
        texts.push_back(std::u16string(index.Caption(i)) + u"|" + std::u16string(index.Text(i)));
    return texts;
}

}  // namespace

TEST(LibraryIndexer, ReadsEveryReadableSnippetInLibraryOrderAndNoticesChanges)
{
    ostrel::test::TempFolder root(L"ostrel-index");
    root.MakeFolder(L"2_b");
    root.MakeFolder(L"01_a");
    root.Write(L"2_b\\1.txt", "b-one");
    root.Write(L"2_b\\2.txt", "\xff\xfe not UTF-8");  // left out
    root.Write(L"2_b\\3.txt", "b-three");
    root.Write(L"01_a\\x.txt", "\xe3\x82\xab\xe3\x82\x99");  // カ and the combining voiced mark
    // Written an hour ago, as a library is: on Linux a file read in the same clock tick as it was
    // written would have its access time set again by the next reading, which Wine reports as a
    // change of the tree.
    for (const wchar_t* name : {L"2_b\\1.txt", L"2_b\\2.txt", L"2_b\\3.txt", L"01_a\\x.txt"}) {
        ostrel::win::UniqueFileHandle file(
            ::CreateFileW((root.Path() + name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        FILETIME now{};
        ::GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
        t.QuadPart -= 36'000'000'000ULL;  // an hour, in 100 ns
        const FILETIME hourAgo{t.LowPart, t.HighPart};
        ASSERT_TRUE(::SetFileTime(file.get(), nullptr, &hourAgo, &hourAgo));
    }

    ReadHost host;
    ostrel::win::LibraryIndexer indexer(host.Hwnd(), ostrel::win::WM_LIBRARY_READ);
    EXPECT_TRUE(indexer.Changed()) << "nothing read yet";
    indexer.Start(root.Path16());
    EXPECT_TRUE(indexer.Reading());
    ASSERT_TRUE(PumpUntil([&] { return !host.read.empty(); }, 10000));
    EXPECT_FALSE(indexer.Reading());
    auto index = indexer.Take(host.read.back());
    ASSERT_TRUE(index);
    EXPECT_FALSE(indexer.Take(host.read.back())) << "handed over once";
    EXPECT_EQ(Texts(*index), (std::vector<std::u16string>{u"a|\u30AB\u3099", u"b|b-one", u"b|b-three"}));
    // The decomposed ガ is found by the composed one (the system's NFC beside the fold's own).
    std::vector<uint32_t> found;
    index->snippets.Find(ostrel::SearchQuery(u"が", ostrel::win::NormalizeNfc), found);
    EXPECT_EQ(found, std::vector<uint32_t>{0});
    EXPECT_EQ(ostrel::win::NormalizeNfc(u"e\u0301"), u"\u00E9");

    // Read again, so that the watch starts after the first reading of each file: on Linux, Wine
    // takes the access time that a first reading after a write sets for a change of the file.
    indexer.Start(root.Path16());
    ASSERT_TRUE(PumpUntil([&] { return host.read.size() == 2; }, 10000));
    EXPECT_FALSE(indexer.Changed());
    root.Write(L"2_b\\4.txt", "b-four");
    EXPECT_TRUE(PumpUntil([&] { return indexer.Changed(); }, 5000));

    // A reading started over abandons the one under way: only the last is handed over.
    indexer.Start(root.Path16());
    indexer.Start(root.Path16());
    ASSERT_TRUE(PumpUntil([&] { return host.read.size() >= 3 && !indexer.Reading(); }, 10000));
    DispatchPending();
    index = indexer.Take(host.read.back());
    ASSERT_TRUE(index);
    EXPECT_EQ(index->snippets.Size(), 4u);
}

TEST(LibraryIndexer, AFileThatFailsInAnyWayIsLeftOutAndTheReadingGoesOn)
{
    ostrel::test::TempFolder root(L"ostrel-index-faults");
    root.MakeFolder(L"a");
    for (const wchar_t* name : {L"a\\1.txt", L"a\\2.txt", L"a\\3.txt", L"a\\4.txt"}) root.Write(name, "text");
    root.Write(L"a\\5.txt", std::string(ostrel::kSearchFileLimit + 1, 'x'));  // over the limit
    ReadHost host;
    // The real reading, but for two files whose reading fails as no file of the library can.
    ostrel::win::LibraryIndexer indexer(
        host.Hwnd(), ostrel::win::WM_LIBRARY_READ, [](const std::u16string& path, const ostrel::ReadingStop& stop) {
            if (path.ends_with(u"2.txt")) throw std::bad_alloc();
            if (path.ends_with(u"3.txt")) throw std::length_error("a text of 2^30 units");
            return ostrel::win::ReadSnippetForSearch(path, [&stop] { return stop.Requested(); });
        });
    ASSERT_TRUE(indexer.Start(root.Path16()));
    ASSERT_TRUE(PumpUntil([&] { return !host.read.empty(); }, 10000));
    EXPECT_EQ(host.succeeded, std::vector<bool>{true});
    EXPECT_FALSE(indexer.Reading());
    auto index = indexer.Take(host.read.back());
    ASSERT_TRUE(index);
    EXPECT_EQ(index->snippets.Size(), 2u);  // 1.txt and 4.txt
    // A category click still reads the file that is too long for the search.
    EXPECT_EQ(ostrel::win::ReadSnippetFile(root.Path16() + u"a\\5.txt").size(), ostrel::kSearchFileLimit + 1);
}

TEST(LibraryIndexer, AFileBeingWrittenOrRenamedByAnotherProgramIsNeverRefusedAndTheReadingFinishes)
{
    ostrel::test::TempFolder root(L"ostrel-index-share");
    root.MakeFolder(L"a");
    root.Write(L"a\\1.txt", "held");
    root.Write(L"a\\2.txt", "renamed");
    root.Write(L"a\\3.txt", "written");
    const std::wstring a = root.Path() + L"a\\";

    // An editor holds 1.txt open for writing (sharing reading) during the whole reading.
    ostrel::win::UniqueFileHandle editor(::CreateFileW((a + L"1.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(editor);
    ReadHost host;
    bool renamed = false, written = false;
    // While the reading holds 2.txt open, a file manager renames it; while it holds 3.txt open, an
    // editor opens it for writing and saves its first letter (which the reading then reads).
    ostrel::win::LibraryIndexer indexer(
        host.Hwnd(), ostrel::win::WM_LIBRARY_READ, [&](const std::u16string& path, const ostrel::ReadingStop& stop) {
            std::function<void()> meanwhile;
            if (path.ends_with(u"2.txt"))
                meanwhile = [&] { renamed = ::MoveFileW((a + L"2.txt").c_str(), (a + L"2b.txt").c_str()) != FALSE; };
            if (path.ends_with(u"3.txt"))
                meanwhile = [&] {
                    ostrel::win::UniqueFileHandle f(::CreateFileW((a + L"3.txt").c_str(), GENERIC_WRITE,
                                                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
                    DWORD n = 0;
                    written = f && ::WriteFile(f.get(), "W", 1, &n, nullptr) && n == 1;
                };
            return ostrel::win::ReadSnippetForSearch(
                path, [&stop] { return stop.Requested(); }, meanwhile);
        });
    ASSERT_TRUE(indexer.Start(root.Path16()));
    ASSERT_TRUE(PumpUntil([&] { return !host.read.empty(); }, 10000));
    EXPECT_TRUE(renamed);
    EXPECT_TRUE(written);
    auto index = indexer.Take(host.read.back());
    ASSERT_TRUE(index);
    EXPECT_EQ(Texts(*index), (std::vector<std::u16string>{u"a|held", u"a|renamed", u"a|Written"}));
    editor.reset();
    // Nothing is held once the reading is over: the category folder can be renamed.
    EXPECT_TRUE(::MoveFileW(a.substr(0, a.size() - 1).c_str(), (root.Path() + L"b").c_str()));
}

TEST(LibraryIndexer, ReadsWithTheIndexCacheOfTheFolderItIsGiven)
{
    ostrel::test::TempFolder root(L"ostrel-index-cached"), user(L"ostrel-index-user");
    root.MakeFolder(L"a");
    for (const wchar_t* name : {L"a\\1.txt", L"a\\2.txt"}) {
        root.Write(name, "text");
        // Written a while ago: a file written in the last seconds before a reading is read again.
        ostrel::win::UniqueFileHandle file(
            ::CreateFileW((root.Path() + name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        const uint64_t hourAgo = ostrel::win::FileTimeNow() - 3600 * ostrel::kFileTimeSecond;
        const FILETIME t{static_cast<DWORD>(hourAgo), static_cast<DWORD>(hourAgo >> 32)};
        ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &t));
    }
    ReadHost host;
    std::atomic<int> reads{0};
    ostrel::win::LibraryIndexer indexer(
        host.Hwnd(), ostrel::win::WM_LIBRARY_READ,
        [&](const std::u16string& path, const ostrel::ReadingStop& stop) {
            ++reads;
            return ostrel::win::ReadSnippetForSearch(path, [&stop] { return stop.Requested(); });
        },
        0, user.Path16());
    for (size_t reading = 1; reading <= 2; ++reading) {
        reads = 0;
        ASSERT_TRUE(indexer.Start(root.Path16()));
        ASSERT_TRUE(PumpUntil([&] { return host.read.size() == reading; }, 10000));
        auto index = indexer.Take(host.read.back());
        ASSERT_TRUE(index);
        EXPECT_EQ(index->snippets.Size(), 2u);
    }
    EXPECT_EQ(reads, 0) << "the second reading took every text from the cache";
}
