// The search box of the palette made in this process, on a library of the test's own: what the
// list shows while a query is in the box, and when the category comes back. And the search alone,
// in a window of the test's with a stand-in for the list: the orderings the palette relies on.
#include "PaletteSearch.h"
#include "core/Texts.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "support/win/EditWindow.h"
#include "support/win/PaletteDriver.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using ostrel::test::PaletteDriver;
using ostrel::test::TempFolder;

namespace {

class SearchLibrary {
public:
    SearchLibrary()
    {
        folder_.MakeFolder(L"Templates\\");
        folder_.MakeFolder(L"Templates\\01_挨拶\\");
        folder_.MakeFolder(L"Templates\\02_案内\\");
        folder_.Write(L"Templates\\01_挨拶\\1.txt", "おはようございます。");
        folder_.Write(L"Templates\\01_挨拶\\2.txt", "ガイドをお送りします");
        folder_.Write(L"Templates\\02_案内\\1.txt", "ご利用ガイド");
        folder_.Write(L"Templates\\02_案内\\2.txt", "USB");
    }
    PaletteConfig Config() const { return {folder_.Path16() + u"Templates\\", folder_.Path() + L"Ostrel.ini"}; }
    const TempFolder& Folder() const { return folder_; }

private:
    TempFolder folder_{L"ostrel-search"};
};

const std::vector<std::wstring> kFirstCategory = {L"おはようございます。", L"ガイドをお送りします"};

}  // namespace

TEST(DesktopPaletteSearch, AQueryListsTheWholeLibraryUnderCategoryNamesUntilTheBoxEmptiesOrThePaletteHides)
{
    const SearchLibrary library;
    PaletteDriver palette(library.Config());
    ASSERT_TRUE(palette.WaitUntilSearchReady(20000));
    palette.Pause();
    EXPECT_EQ(palette.ItemTexts(), kFirstCategory);
    const int plainHeight = palette.ItemHeight(1);

    palette.SetSearchText(L"がいど");
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"ガイドをお送りします", L"ご利用ガイド"}));
    EXPECT_EQ(palette.FoundLabel(), L"2 件");
    // Each result has its category's name on a line of its own above it.
    EXPECT_GT(palette.ItemHeight(0), plainHeight);

    // A word more narrows; emptied, the box gives the category back as it was.
    palette.TypeInSearch(L' ');
    palette.TypeInSearch(L'ご');
    EXPECT_EQ(palette.ItemTexts(), std::vector<std::wstring>{L"ご利用ガイド"});
    palette.SetSearchText(L"");
    EXPECT_EQ(palette.ItemTexts(), kFirstCategory);
    EXPECT_EQ(palette.ItemHeight(1), plainHeight);
    EXPECT_EQ(palette.FoundLabel(), L"");

    // Hidden, the palette empties the box: the next Pause shows the category.
    palette.SetSearchText(L"usb");
    EXPECT_EQ(palette.ItemTexts(), std::vector<std::wstring>{L"USB"});
    palette.ClickClose();
    EXPECT_EQ(::GetWindowTextLengthW(palette.SearchBox()), 0);
    palette.Pause();
    EXPECT_EQ(palette.ItemTexts(), kFirstCategory);

    // A category click ends the search on show: the box empties and the category is listed.
    palette.SetSearchText(L"usb");
    palette.ClickRow(1);
    EXPECT_EQ(::GetWindowTextLengthW(palette.SearchBox()), 0);
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"ご利用ガイド", L"USB"}));
}

TEST(DesktopPaletteSearch, AQueryTypedWhileTheLibraryIsReadRunsWhenItIsInAndReloadReadsItAgain)
{
    const SearchLibrary library;
    PaletteDriver palette(library.Config());
    // Typed at once, before the reading is in: it waits, then runs.
    palette.SetSearchText(L"ＵＳＢ");
    ASSERT_TRUE(palette.WaitUntilSearchReady(20000));
    ASSERT_TRUE(ostrel::test::PumpUntil([&] { return palette.FoundLabel() == L"1 件"; }, 20000));
    EXPECT_EQ(palette.ItemTexts(), std::vector<std::wstring>{L"USB"});

    // A file added and "再読込": read again, and found.
    palette.SetSearchText(L"");
    library.Folder().Write(L"Templates\\02_案内\\3.txt", "usb ケーブル");
    palette.ClickReload();
    palette.SetSearchText(L"usb");
    ASSERT_TRUE(ostrel::test::PumpUntil([&] { return palette.FoundLabel() == L"2 件"; }, 20000));
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"USB", L"usb ケーブル"}));
}

// A key pressed while a query is searched, waiting in the palette's queue: Shift, which its
// controls let pass. False when the key does not reach this thread's queue.
bool PressShift()
{
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_SHIFT;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return ::SendInput(2, in, sizeof(INPUT)) == 2 && HIWORD(::GetQueueStatus(QS_KEY)) != 0;
}

// More results than fill the list: with no key waiting, all that are shown go in at once; a key
// that waits is handled after the first screenful, and the rest come after it, unless a newer
// query or a hide came first.
TEST(DesktopPaletteSearch, AKeyThatWaitsIsHandledAfterTheFirstScreenfulOfResultsAndBeforeTheRest)
{
    const SearchLibrary library;
    library.Folder().MakeFolder(L"Templates\\03_メモ\\");
    std::vector<std::wstring> memos, with12;
    for (size_t i = 0; i < 350; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03zu", i);
        library.Folder().Write(L"Templates\\03_メモ\\" + std::wstring(number, number + 3) + L".txt",
                               std::string("メモ ") + number);
        memos.push_back(L"メモ " + std::wstring(number, number + 3));
        if (memos.back().find(L"12") != std::wstring::npos) with12.push_back(memos.back());
    }
    const std::vector<std::wstring> shown(memos.begin(), memos.begin() + 300);
    PaletteDriver palette(library.Config());
    ASSERT_TRUE(palette.WaitUntilSearchReady(20000));
    palette.Pause();

    // Typed, nothing waiting and nothing handled after it yet.
    ::SetWindowTextW(palette.SearchBox(), L"めも");
    EXPECT_EQ(palette.ItemTexts(), shown);
    EXPECT_EQ(palette.FoundLabel(), L"先頭 300 / 350 件");

    palette.SetSearchText(L"");
    if (!PressShift()) GTEST_SKIP() << "a key sent does not wait in this thread's queue";
    ::SetWindowTextW(palette.SearchBox(), L"めも");
    const size_t first = palette.Count();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 300u);
    EXPECT_EQ(palette.FoundLabel(), L"先頭 300 / 350 件");
    EXPECT_TRUE(ostrel::test::PumpUntil([&] { return palette.Count() == 300; }, 5000));
    EXPECT_EQ(palette.ItemTexts(), shown);

    // A newer query before the rest came: only its own results.
    palette.SetSearchText(L"");
    ASSERT_TRUE(PressShift());
    ::SetWindowTextW(palette.SearchBox(), L"めも");
    ::SetWindowTextW(palette.SearchBox(), L"めも 12");
    EXPECT_TRUE(ostrel::test::PumpUntil([&] { return palette.ItemTexts() == with12; }, 5000));

    // Hidden before the rest came: the category.
    palette.SetSearchText(L"");
    ASSERT_TRUE(PressShift());
    ::SetWindowTextW(palette.SearchBox(), L"めも");
    ASSERT_LT(palette.Count(), 300u);
    palette.ClickClose();
    EXPECT_EQ(palette.ItemTexts(), kFirstCategory);
}

namespace {

// The list's stand-in: what it shows, and how the search filled it. A listing shows a screenful
// of items.
struct ListStandIn final : ostrel::SearchList {
    static constexpr size_t kScreenful = 10;
    const ostrel::SnippetSource* source = nullptr;
    std::vector<size_t> items;
    size_t added = 0;  // by the listing under way
    int listings = 0, ended = 0;

    void Begin(const ostrel::SnippetSource& from, size_t) override
    {
        source = &from;
        items.clear();
        Resume();
    }
    void Resume() override
    {
        added = 0;
        ++listings;
    }
    void Add(size_t snippet) override
    {
        items.push_back(snippet);
        ++added;
    }
    bool Screenful() const override { return added >= kScreenful; }
    void End() noexcept override { ++ended; }
    size_t Count() const override { return items.size(); }
    void Clear() override
    {
        source = nullptr;
        items.clear();
    }
};

// A window of the test's that holds a search box and passes the search its messages.
class SearchHost final : public ostrel::win::Window {
public:
    SearchHost(ostrel::SearchList& list, const ostrel::SnippetList& category, const std::u16string& root)
        : search_(list, box_, category)
    {
        ostrel::win::RegisterWindowClass({.name = L"OstrelTestSearchHost"});
        Create(0, L"OstrelTestSearchHost", L"", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr);
        box_.Create(Hwnd(), 1, 2, L"", {.changed = [this] { search_.Typed(); }, .toResults = {}, .escape = {}});
        search_.Attach(Hwnd(), root);
        // In front, as the palette is: a key sent reaches this thread.
        ::ShowWindow(Hwnd(), SW_SHOW);
        ::SetForegroundWindow(Hwnd());
        ::SetFocus(box_.Hwnd());
    }
    ~SearchHost() { search_.StopReading(10000); }
    SearchHost(const SearchHost&) = delete;
    SearchHost& operator=(const SearchHost&) = delete;

    ostrel::PaletteSearch& Search() { return search_; }
    void Type(const wchar_t* text) { ::SetWindowTextW(box_.Hwnd(), text); }
    std::u16string Label() const { return ostrel::test::EditWindow::WindowText(box_.LabelHwnd()); }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_COMMAND && box_.OnCommand(wp, lp)) return 0;
        if (search_.HandleMessage(msg, wp, lp)) return 0;
        return DefaultHandling(msg, wp, lp);
    }

    ostrel::win::SearchBox box_;
    ostrel::PaletteSearch search_;
};

}  // namespace

// The reading a reload asks for starts once the messages before it are handled; the results past
// the first screenful wait for a key that waits; a hide keeps the results on show until the step
// that hid the palette is over; every listing ends.
TEST(DesktopPaletteSearchAlone, ItsOrderingsHoldWithAListStandIn)
{
    const SearchLibrary library;
    library.Folder().MakeFolder(L"Templates\\03_メモ\\");
    for (int i = 0; i < 40; ++i)
        library.Folder().Write(L"Templates\\03_メモ\\" + std::to_wstring(100 + i) + L".txt", "メモ");
    ostrel::SnippetList category;
    category.Add(std::u16string(u"おはようございます。"), u"1.txt");
    ListStandIn list;
    SearchHost host(list, category, library.Config().templateRoot);

    host.Search().RequestReading();
    EXPECT_EQ(host.Label(), u"");
    MSG start{};
    ASSERT_TRUE(
        ::PeekMessageW(&start, host.Hwnd(), ostrel::win::WM_START_READING, ostrel::win::WM_START_READING, PM_REMOVE));
    ::DispatchMessageW(&start);
    EXPECT_EQ(host.Label(), ostrel::texts::kSearchReading);
    ASSERT_TRUE(ostrel::test::PumpUntil([&] { return !host.Search().Reading() && host.Label() == u""; }, 20000));

    // Nothing waits: all 40 at once. A key waits: the first screenful, the rest once it is handled.
    host.Type(L"めも");
    EXPECT_EQ(list.Count(), 40u);
    EXPECT_EQ(host.Label(), u"40 件");
    host.Type(L"");
    EXPECT_EQ(list.source, &category);
    if (!PressShift()) GTEST_SKIP() << "a key sent does not wait in this thread's queue";
    host.Type(L"めも");
    EXPECT_EQ(list.Count(), ListStandIn::kScreenful);
    EXPECT_TRUE(ostrel::test::PumpUntil([&] { return list.Count() == 40u; }, 5000));

    // Hidden: the box empties at once, the results stay until the posted end is handled.
    host.Search().Hidden();
    EXPECT_EQ(ostrel::test::EditWindow::WindowText(::GetDlgItem(host.Hwnd(), 1)), u"");
    EXPECT_EQ(list.Count(), 40u);
    ostrel::test::DispatchPending();
    EXPECT_EQ(list.source, &category);
    EXPECT_EQ(list.items, std::vector<size_t>{0});
    EXPECT_EQ(list.ended, list.listings);
}
