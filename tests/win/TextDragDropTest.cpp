#include "TextDragDrop.h"

#include "core/Error.h"
#include "platform/Clipboard.h"
#include "platform/ComBase.h"
#include "platform/DataObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using Microsoft::WRL::ComPtr;
using ostrel::win::CreateEmptyDataObject;
using ostrel::win::SetClipboardText;

namespace {

class OleThread : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override { ::OleUninitialize(); }
};

// The clipboard, the cursor and the foreground window are one per desktop, and CTest runs
// test processes side by side: tests that use them hold this lock, which every process of
// the Wine prefix shares.
class SharedDesktop : public OleThread {
protected:
    void SetUp() override
    {
        OleThread::SetUp();
        lock_.reset(::CreateMutexW(nullptr, FALSE, L"Ostrel.Tests.SharedDesktop"));
        ASSERT_TRUE(lock_);
        DWORD got = ::WaitForSingleObject(lock_.get(), 60000);
        ASSERT_TRUE(got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) << "lock not acquired";
        owned_ = true;
    }
    void TearDown() override
    {
        if (owned_) ::ReleaseMutex(lock_.get());
        OleThread::TearDown();
    }

private:
    ostrel::win::UniqueHandle lock_;
    bool owned_ = false;
};
class ClipboardText : public SharedDesktop {};
class TextDrag : public SharedDesktop {};

FORMATETC TextFormat()
{
    return {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The bytes of a global block, read under its lock.
std::string BlockBytes(HGLOBAL h)
{
    ostrel::win::GlobalLockGuard lock(h);
    if (!lock.get()) return {};
    return std::string(static_cast<const char*>(lock.get()), ::GlobalSize(h));
}

std::string PayloadOf(const std::u16string& text)
{
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

HGLOBAL BlockWith(const std::string& bytes)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ostrel::win::GlobalLockGuard lock(h);
    std::memcpy(lock.get(), bytes.data(), bytes.size());
    return h;
}

// The text of CF_UNICODETEXT on the clipboard, up to its first zero unit; "<none>" if absent.
std::u16string ReadClipboard()
{
    for (int i = 0; i < 50 && !::OpenClipboard(nullptr); ++i) ::Sleep(10);
    std::u16string text = u"<none>";
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        ostrel::win::GlobalLockGuard lock(h);
        if (lock.get()) text = static_cast<const char16_t*>(lock.get());
    }
    ::CloseClipboard();
    return text;
}

// An IUnknown that only counts the Releases it receives: handed over as pUnkForRelease, it
// shows when a data object lets a medium go.
class ReleaseCounter final : public IUnknown {
public:
    int releases = 0;
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ++releases;
        return 1;
    }
};

// Another thread holds the clipboard open (through a window of its own, as another program
// would) from construction until Release() or destruction.
class ClipboardHolder {
public:
    explicit ClipboardHolder(DWORD holdAfterOpenMs = INFINITE)
        : opened_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this, holdAfterOpenMs] {
              HWND w = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
              held_ = ::OpenClipboard(w) != FALSE;
              ::SetEvent(opened_.get());
              ::WaitForSingleObject(release_.get(), holdAfterOpenMs);
              if (held_) ::CloseClipboard();
              if (w) ::DestroyWindow(w);
          })
    {
        ::WaitForSingleObject(opened_.get(), INFINITE);
    }
    ~ClipboardHolder()
    {
        ::SetEvent(release_.get());
        thread_.join();
    }
    bool held() const { return held_; }

private:
    ostrel::win::UniqueHandle opened_, release_;
    bool held_ = false;
    std::thread thread_;
};

}  // namespace

// ---- CreateTextDataObject ----

TEST_F(OleThread, TextDataObjectOffersTheWholePayload)
{
    const std::u16string texts[] = {u"", u"A", u"定型文\r\nです", std::u16string(u"ab\0cd", 5),
                                    std::u16string(3000, u'x')};
    for (const auto& text : texts) {
        ComPtr<IDataObject> data;
        ostrel::CreateTextDataObject(text, data);
        ASSERT_TRUE(data);
        FORMATETC format = TextFormat();
        EXPECT_EQ(data->QueryGetData(&format), S_OK);
        STGMEDIUM medium{};
        ASSERT_EQ(data->GetData(&format, &medium), S_OK);
        EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
        EXPECT_EQ(medium.pUnkForRelease, nullptr);
        EXPECT_EQ(::GlobalSize(medium.hGlobal), (text.size() + 1) * 2);
        EXPECT_EQ(BlockBytes(medium.hGlobal), PayloadOf(text));  // inner zero units included
        ::ReleaseStgMedium(&medium);
    }
}

TEST_F(OleThread, TextDataObjectOffersOnlyUnicodeText)
{
    ComPtr<IDataObject> data;
    ostrel::CreateTextDataObject(u"x", data);
    ASSERT_TRUE(data);

    ComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got[2]{};
    ULONG n = 0;
    formats->Next(2, got, &n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(got[0].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(got[0].dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));

    FORMATETC ansi{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC stream{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    FORMATETC icon{CF_UNICODETEXT, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&ansi), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(&stream), DV_E_TYMED);
    EXPECT_EQ(data->QueryGetData(&icon), DV_E_DVASPECT);
    STGMEDIUM medium{};
    EXPECT_EQ(data->GetData(&ansi, &medium), DV_E_FORMATETC);
    EXPECT_EQ(medium.hGlobal, nullptr);
}

namespace {

// A data object that refuses every SetData and counts how many of its kind are alive.
class RefusingDataObject final : public IDataObject {
public:
    static inline int alive = 0;
    RefusingDataObject() { ++alive; }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = (riid == IID_IUnknown || riid == IID_IDataObject) ? this : nullptr;
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG left = --refs_;
        if (!left) delete this;
        return left;
    }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_OUTOFMEMORY; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    ~RefusingDataObject() { --alive; }
    ULONG refs_ = 1;
};

HRESULT MakeRefusing(REFIID riid, void** ppv)
{
    auto* object = new RefusingDataObject();
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}
HRESULT FailToMake(REFIID, void** ppv)
{
    *ppv = nullptr;
    return E_NOTIMPL;
}
HRESULT SucceedWithNothing(REFIID, void** ppv)
{
    *ppv = nullptr;
    return S_OK;
}

}  // namespace

TEST_F(OleThread, TextDataObjectFailuresLeaveNothingAndReleaseThePreviousObject)
{
    struct Case {
        const char* name;
        ostrel::detail::DataObjectFactory factory;
    } cases[] = {
        {"factory fails", FailToMake},
        {"factory gives no object", SucceedWithNothing},
        {"SetData refuses", MakeRefusing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IDataObject> previous;
        ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&previous)), S_OK);
        ComPtr<IDataObject> out = previous;  // two references: ours and the out reference's
        ostrel::detail::CreateTextDataObject(u"text", out, c.factory);
        EXPECT_FALSE(out);
        EXPECT_EQ(previous.Reset(), 0u);  // ours was the last one left
        EXPECT_EQ(RefusingDataObject::alive, 0);
    }
}

TEST_F(OleThread, TextDataObjectReplacesThePreviousObject)
{
    ComPtr<IDataObject> previous;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&previous)), S_OK);
    ComPtr<IDataObject> out = previous;
    ostrel::CreateTextDataObject(u"new", out);
    ASSERT_TRUE(out);
    EXPECT_NE(out.Get(), previous.Get());
    EXPECT_EQ(previous.Reset(), 0u);
    out->AddRef();
    EXPECT_EQ(out->Release(), 1u);  // the caller's reference is the only one
}

// ---- The data object ----

TEST_F(OleThread, DataObjectAnswersOnlyItsOwnInterfaces)
{
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&unknown)), S_OK);
    ComPtr<IDataObject> data;
    EXPECT_EQ(unknown.As(&data), S_OK);
    ComPtr<IDropSource> source;
    void* raw = reinterpret_cast<void*>(1);
    EXPECT_EQ(unknown->QueryInterface(IID_IDropSource, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(CreateEmptyDataObject(IID_IDropSource, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr);

    // Empty when made.
    FORMATETC format = TextFormat();
    EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);
    ComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got{};
    ULONG n = 5;
    EXPECT_EQ(formats->Next(1, &got, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);

    FORMATETC canonical{};
    EXPECT_EQ(data->GetCanonicalFormatEtc(&format, &canonical), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(canonical.ptd, nullptr);
    DWORD connection = 0;
    EXPECT_EQ(data->DAdvise(&format, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
    IEnumSTATDATA* advises = nullptr;
    EXPECT_EQ(data->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);
}

TEST_F(OleThread, DataObjectReleasesATakenOverMediumWhenReplacedAndWhenDestroyed)
{
    ComPtr<IDataObject> data;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&data)), S_OK);
    // With pUnkForRelease set, ReleaseStgMedium releases that object instead of freeing the
    // block, so the counters show exactly when the data object lets each medium go.
    ReleaseCounter first, second;
    HGLOBAL firstBlock = BlockWith("one");
    HGLOBAL secondBlock = BlockWith("two");
    FORMATETC format = TextFormat();
    STGMEDIUM medium{TYMED_HGLOBAL, {.hGlobal = firstBlock}, &first};
    ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
    EXPECT_EQ(first.releases, 0);

    medium = {TYMED_HGLOBAL, {.hGlobal = secondBlock}, &second};
    ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(second.releases, 0);

    STGMEDIUM got{};
    ASSERT_EQ(data->GetData(&format, &got), S_OK);
    EXPECT_NE(got.hGlobal, secondBlock);  // a copy the receiver owns
    EXPECT_EQ(BlockBytes(got.hGlobal), "two");
    ::ReleaseStgMedium(&got);

    data.Reset();
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(second.releases, 1);
    ::GlobalFree(firstBlock);
    ::GlobalFree(secondBlock);
}

TEST_F(OleThread, DataObjectCopiesAMediumItDoesNotTakeOver)
{
    ComPtr<IDataObject> data;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&data)), S_OK);
    ReleaseCounter counter;
    HGLOBAL block = BlockWith("kept by the caller");
    FORMATETC format = TextFormat();
    STGMEDIUM medium{TYMED_HGLOBAL, {.hGlobal = block}, &counter};
    ASSERT_EQ(data->SetData(&format, &medium, FALSE), S_OK);

    // GetDataHere: into a block large enough, and not into one too small.
    HGLOBAL big = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    HGLOBAL tiny = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    STGMEDIUM here{TYMED_HGLOBAL, {.hGlobal = big}, nullptr};
    EXPECT_EQ(data->GetDataHere(&format, &here), S_OK);
    EXPECT_EQ(BlockBytes(big).substr(0, 18), "kept by the caller");
    here.hGlobal = tiny;
    EXPECT_EQ(data->GetDataHere(&format, &here), STG_E_MEDIUMFULL);
    ::GlobalFree(big);
    ::GlobalFree(tiny);

    data.Reset();
    EXPECT_EQ(counter.releases, 0);
    EXPECT_EQ(BlockBytes(block), "kept by the caller");
    ::GlobalFree(block);
}

TEST_F(OleThread, DataObjectRefusesMediaItCannotHandOut)
{
    ComPtr<IDataObject> data;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&data)), S_OK);
    FORMATETC format = TextFormat();
    STGMEDIUM none{TYMED_HGLOBAL, {.hGlobal = nullptr}, nullptr};
    EXPECT_EQ(data->SetData(&format, &none, TRUE), DV_E_TYMED);
    FORMATETC stream{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    STGMEDIUM streamMedium{TYMED_ISTREAM, {.pstm = nullptr}, nullptr};
    EXPECT_EQ(data->SetData(&stream, &streamMedium, TRUE), DV_E_TYMED);
    EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);
}

// ---- The drop source ----

TEST(TTextDropSource, CountsReferencesAndAnswersOnlyItsInterfaces)
{
    auto* object = new ostrel::TTextDropSource();
    IDropSource* source = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IDropSource, reinterpret_cast<void**>(&source)), S_OK);
    EXPECT_EQ(source, static_cast<IDropSource*>(object));
    IUnknown* unknown = nullptr;
    ASSERT_EQ(source->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(source));
    EXPECT_EQ(unknown->Release(), 1u);  // the first QueryInterface took the first reference

    for (REFIID other : {IID_IDataObject, IID_IDropTarget, IID_IClassFactory}) {
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(source->QueryInterface(other, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
    }

    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->QueryContinueDrag(2, 0), DRAGDROP_S_CANCEL);  // any non-zero BOOL is true
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON | MK_SHIFT), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_MBUTTON | MK_CONTROL), DRAGDROP_S_DROP);
    for (DWORD effect : {DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_MOVE | DROPEFFECT_LINK})
        EXPECT_EQ(source->GiveFeedback(effect), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(source->Release(), 0u);
}

// ---- The COM base ----

namespace {

// An object of two interfaces that reports its destruction.
class TwoInterfaces final : public ostrel::win::ComObject<IDropSource, IDropSourceNotify> {
public:
    explicit TwoInterfaces(bool& destroyed) : destroyed_(destroyed) {}
    STDMETHODIMP QueryContinueDrag(BOOL, DWORD) override { return S_OK; }
    STDMETHODIMP GiveFeedback(DWORD) override { return S_OK; }
    STDMETHODIMP DragEnterTarget(HWND) override { return S_OK; }
    STDMETHODIMP DragLeaveTarget() override { return S_OK; }

private:
    ~TwoInterfaces() override { destroyed_ = true; }
    bool& destroyed_;
};

}  // namespace

TEST(ComObject, OneIdentityAndOneCountAcrossItsInterfaces)
{
    bool destroyed = false;
    auto* object = new TwoInterfaces(destroyed);
    ComPtr<IDropSource> source(object);  // the first reference owns the new object
    ComPtr<IDropSourceNotify> notify;
    ASSERT_EQ(source.As(&notify), S_OK);
    EXPECT_EQ(notify.Get(), static_cast<IDropSourceNotify*>(object));
    ComPtr<IUnknown> fromSource, fromNotify;
    ASSERT_EQ(source.As(&fromSource), S_OK);
    ASSERT_EQ(notify.As(&fromNotify), S_OK);
    EXPECT_EQ(fromSource.Get(), fromNotify.Get());  // one IUnknown, whichever interface is asked

    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(notify->QueryInterface(IID_IDataObject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(notify->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    fromSource.Reset();
    fromNotify.Reset();
    source.Reset();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(notify.Reset(), 0u);  // the last reference, through the other interface
    EXPECT_TRUE(destroyed);
}

TEST(ComObject, CountsReferencesTakenOnManyThreads)
{
    bool destroyed = false;
    ComPtr<IDropSource> source(new TwoInterfaces(destroyed));
    constexpr int kThreads = 4, kEach = 100000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) source->AddRef();
            for (int i = 0; i < kEach; ++i) source->Release();
            for (int i = 0; i < kEach; ++i) source->AddRef();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(source->Release(), static_cast<ULONG>(kThreads * kEach));
    for (int i = 1; i < kThreads * kEach; ++i) source->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(source.Reset(), 0u);
    EXPECT_TRUE(destroyed);
}

// ---- The clipboard ----

TEST_F(ClipboardText, ReplacesTheClipboardWithTheText)
{
    for (const std::u16string& text : {std::u16string(u"定型文\r\n二行目"), std::u16string(u"x"), std::u16string()}) {
        SetClipboardText(text);
        EXPECT_EQ(ReadClipboard(), text);
    }
}

TEST_F(ClipboardText, ReportsAClipboardHeldOpenLongerThanTheRetriesAndLeavesItAlone)
{
    SetClipboardText(u"before");
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.held());
        try {
            SetClipboardText(u"after");
            ADD_FAILURE() << "no error";
        } catch (const ostrel::Error& e) {
            const std::u16string& t = e.text();
            EXPECT_EQ(t.rfind(u"クリップボード ", 0), 0u);
            ASSERT_GT(t.size(), 16u);
            EXPECT_EQ(t.substr(t.size() - 7), u" を開けません");
        }
    }
    EXPECT_EQ(ReadClipboard(), u"before");
}

TEST_F(ClipboardText, WaitsForAClipboardHeldOpenBriefly)
{
    SetClipboardText(u"before");
    ClipboardHolder holder(20);  // lets go well inside the retries
    ASSERT_TRUE(holder.held());
    EXPECT_NO_THROW(SetClipboardText(u"after"));
    EXPECT_EQ(ReadClipboard(), u"after");
}

// ---- StartTextDrag ----

namespace {

constexpr POINT kDropPoint{350, 300};  // inside EditUnderCursor's edit

// What the substituted drag saw, and what it answers.
struct FakeDrag {
    static inline int calls = 0;
    static inline DWORD effectToReport = DROPEFFECT_NONE;
    static inline HRESULT resultToReport = DRAGDROP_S_DROP;
    static inline DWORD allowed = 0, effectOnEntry = 99;
    static inline std::string offered;
    static inline ULONG sourceRefsHeldByCaller = 0;
    static inline ComPtr<IDataObject> data;  // kept past the call, as a drop target may do

    static void Reset(DWORD effect, HRESULT result = DRAGDROP_S_DROP)
    {
        calls = 0;
        effectToReport = effect;
        resultToReport = result;
        allowed = 0;
        effectOnEntry = 99;
        offered.clear();
        sourceRefsHeldByCaller = 0;
        data.Reset();
    }

    static HRESULT WINAPI Run(IDataObject* d, IDropSource* s, DWORD allowedEffects, DWORD* effect)
    {
        ++calls;
        allowed = allowedEffects;
        effectOnEntry = *effect;
        data = d;
        FORMATETC format = TextFormat();
        STGMEDIUM medium{};
        if (d->GetData(&format, &medium) == S_OK) {
            offered = BlockBytes(medium.hGlobal);
            ::ReleaseStgMedium(&medium);
        }
        sourceRefsHeldByCaller = s->AddRef() - 1;
        s->Release();
        ::SetCursorPos(kDropPoint.x, kDropPoint.y);  // where the user lets go
        *effect = effectToReport;
        return resultToReport;
    }
};

// A top-level window with an EDIT that fills it, under the cursor.
class EditUnderCursor {
public:
    EditUnderCursor()
    {
        top_ = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"paste here", WS_POPUP | WS_VISIBLE, 200, 200, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        edit_ = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 300, 200, top_, nullptr,
                                  nullptr, nullptr);
        ::SetCursorPos(kDropPoint.x, kDropPoint.y);
        Pump([] { return false; }, 100);
    }
    ~EditUnderCursor() { ::DestroyWindow(top_); }
    HWND top() const { return top_; }
    HWND edit() const { return edit_; }
    std::u16string Text() const
    {
        wchar_t buf[256]{};
        ::GetWindowTextW(edit_, buf, 256);
        return reinterpret_cast<const char16_t*>(buf);
    }
    // Handles this thread's messages until the condition holds or the time is up.
    static bool Pump(const std::function<bool()>& done, DWORD timeoutMs)
    {
        ULONGLONG end = ::GetTickCount64() + timeoutMs;
        while (true) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            if (done()) return true;
            if (::GetTickCount64() >= end) return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }

private:
    HWND top_ = nullptr, edit_ = nullptr;
};

}  // namespace

TEST_F(TextDrag, WithEmptyTextDoesNothing)
{
    SetClipboardText(u"unchanged");
    FakeDrag::Reset(DROPEFFECT_NONE);
    ostrel::detail::StartTextDrag(u"", FakeDrag::Run);
    EXPECT_EQ(FakeDrag::calls, 0);
    EXPECT_EQ(ReadClipboard(), u"unchanged");
}

TEST_F(TextDrag, WithABusyClipboardThrowsAndStartsNoDrag)
{
    SetClipboardText(u"before");
    FakeDrag::Reset(DROPEFFECT_NONE);
    {
        ClipboardHolder holder;
        EXPECT_THROW(ostrel::detail::StartTextDrag(u"text", FakeDrag::Run), ostrel::Error);
    }
    EXPECT_EQ(FakeDrag::calls, 0);
    EXPECT_EQ(ReadClipboard(), u"before");
}

TEST_F(TextDrag, TakenByATargetPastesNothing)
{
    EditUnderCursor edit;
    const std::u16string text = u"ドロップされた文";
    FakeDrag::Reset(DROPEFFECT_COPY);
    ostrel::detail::StartTextDrag(text, FakeDrag::Run);

    EXPECT_EQ(FakeDrag::calls, 1);
    EXPECT_EQ(FakeDrag::allowed, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(FakeDrag::effectOnEntry, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(FakeDrag::offered, PayloadOf(text));
    EXPECT_EQ(FakeDrag::sourceRefsHeldByCaller, 1u);
    EXPECT_EQ(FakeDrag::data.Reset(), 0u);  // the operation let its data object go
    EXPECT_EQ(ReadClipboard(), text);
    EditUnderCursor::Pump([] { return false; }, 200);
    EXPECT_EQ(edit.Text(), u"");
}

TEST_F(TextDrag, NotTakenPastesIntoTheControlUnderTheCursor)
{
    EditUnderCursor edit;
    POINT pt{};
    ASSERT_TRUE(::GetCursorPos(&pt));
    ASSERT_EQ(::WindowFromPoint(pt), edit.edit()) << "cursor at " << pt.x << "," << pt.y;

    const std::u16string text = u"貼り付けられた文";
    FakeDrag::Reset(DROPEFFECT_NONE);
    ostrel::detail::StartTextDrag(text, FakeDrag::Run);
    EXPECT_EQ(FakeDrag::calls, 1);
    EXPECT_EQ(FakeDrag::data.Reset(), 0u);
    EXPECT_TRUE(EditUnderCursor::Pump([&] { return edit.Text() == text; }, 5000))
        << "edit holds: " << ::testing::PrintToString(edit.Text().size());
    EXPECT_EQ(::GetForegroundWindow(), edit.top());
}

TEST_F(TextDrag, CancelledLeavesTheTextOnTheClipboardAndPastesNothing)
{
    EditUnderCursor edit;
    HWND before = ::GetForegroundWindow();
    const std::u16string text = u"取り消された文";
    FakeDrag::Reset(DROPEFFECT_NONE, DRAGDROP_S_CANCEL);
    ostrel::detail::StartTextDrag(text, FakeDrag::Run);
    EXPECT_EQ(FakeDrag::calls, 1);
    EXPECT_EQ(FakeDrag::data.Reset(), 0u);
    EXPECT_EQ(ReadClipboard(), text);
    EditUnderCursor::Pump([] { return false; }, 300);
    EXPECT_EQ(edit.Text(), u"");
    EXPECT_EQ(::GetForegroundWindow(), before);
}
