// The drag of a snippet (src/TextDragDrop): its data object, its drop source, and what becomes of
// the text when a target takes it, when none does and when the drag is cancelled.
#include "TextDragDrop.h"

#include "core/Error.h"
#include "platform/Clipboard.h"
#include "platform/DataObject.h"
#include "support/win/Clipboard.h"
#include "support/win/EditWindow.h"
#include "support/win/MessagePump.h"
#include "support/win/OleThread.h"
#include "support/win/TextMedium.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Microsoft::WRL::ComPtr;
using ostrel::test::BlockBytes;
using ostrel::test::ClipboardHolder;
using ostrel::test::OleThread;
using ostrel::test::PumpUntil;
using ostrel::test::ReadClipboard;
using ostrel::test::SharedDesktop;
using ostrel::test::TextFormat;
using ostrel::win::CreateEmptyDataObject;
using ostrel::win::SetClipboardText;

namespace {

// Adds nothing to SharedDesktop; GoogleTest names a suite after its fixture class, so the drag
// tests below are reported and filtered under a name of their own.
class DesktopTextDrag : public SharedDesktop {};

// The bytes a CF_UNICODETEXT block must hold for text: its UTF-16 units and one closing zero unit.
// u"A" gives 4 bytes, 41 00 00 00.
std::string PayloadOf(const std::u16string& text)
{
    // The length is passed explicitly because every ASCII unit has a zero byte: a string built
    // from the pointer alone would end after the first byte of u"A".
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

}  // namespace

// ---- CreateTextDataObject ----

TEST_F(OleThread, TextDataObjectOffersTheWholePayload)
{
    // The empty text still needs a 2-byte block for its terminator. The fourth is built with its
    // length, 5, since a literal taken as a pointer would stop at the inner zero; its block is 12
    // bytes.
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
        // With no pUnkForRelease the block belongs to the receiver, and ReleaseStgMedium frees it
        // with GlobalFree.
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
    // Room for two, though one is expected: a second format would show as n == 2. Next reports
    // S_FALSE when it gives fewer than asked, so n is checked and not its result.
    FORMATETC got[2]{};
    ULONG n = 0;
    formats->Next(2, got, &n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(got[0].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(got[0].dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));

    // Each of the three differs from the offered format in a single field, so each error code can
    // be tied to the field that was refused.
    FORMATETC ansi{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC stream{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    FORMATETC icon{CF_UNICODETEXT, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&ansi), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(&stream), DV_E_TYMED);
    EXPECT_EQ(data->QueryGetData(&icon), DV_E_DVASPECT);
    STGMEDIUM medium{};
    EXPECT_EQ(data->GetData(&ansi, &medium), DV_E_FORMATETC);
    // A refused GetData must leave the medium as it was, zeroed; there is then no block for the
    // caller to free.
    EXPECT_EQ(medium.hGlobal, nullptr);
}

namespace {

// A data object that refuses every SetData and counts how many of its kind are alive.
class RefusingDataObject final : public IDataObject {
public:
    // Raised by the constructor and lowered by the destructor, so 0 after a case means that every
    // object the factory made was released.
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
        // The new count is kept in a local because refs_ is gone once the object has deleted
        // itself.
        ULONG left = --refs_;
        if (!left) delete this;
        return left;
    }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    // When SetData fails, the medium stays with the caller, whatever the BOOL asked for.
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_OUTOFMEMORY; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    // Private, so that an object can only end through Release and cannot be made on the stack.
    ~RefusingDataObject() { --alive; }
    // Starts at 1: whoever creates the object holds the first reference and has to release it.
    ULONG refs_ = 1;
};

// The count goes 1 on creation, 2 after QueryInterface, 1 after Release, which leaves the caller's
// reference alone. For an interface it lacks, QueryInterface takes none and the Release destroys
// the object.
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
// A success code with a null pointer: code that looked only at the HRESULT would go on to call
// through null.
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
        // Whatever the factory does, the old object must leave out: its count falls from 2 to 1
        // here, and the Reset below, which returns the remaining count, takes it to 0.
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
    // AddRef and Release are paired only to read the count: 1 becomes 2, and Release returns 1.
    out->AddRef();
    EXPECT_EQ(out->Release(), 1u);  // the caller's reference is the only one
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
        // Starts as a non-null value, so the check below shows that the refusal itself cleared the
        // pointer.
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(source->QueryInterface(other, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
    }

    // Escape ends the drag even with a button still down. Otherwise the drag goes on while the
    // right button is held, and drops when just the middle button and Ctrl are.
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->QueryContinueDrag(2, 0), DRAGDROP_S_CANCEL);  // any non-zero BOOL is true
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON | MK_SHIFT), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_MBUTTON | MK_CONTROL), DRAGDROP_S_DROP);
    for (DWORD effect : {DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_MOVE | DROPEFFECT_LINK})
        EXPECT_EQ(source->GiveFeedback(effect), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(source->Release(), 0u);
}

// ---- StartTextDrag ----

namespace {

constexpr POINT kDropPoint{350, 300};  // inside EditUnderCursor's edit

// What the substituted drag saw, and what it answers.
struct FakeDrag {
    static inline int calls = 0;
    static inline DWORD effectToReport = DROPEFFECT_NONE;
    static inline HRESULT resultToReport = DRAGDROP_S_DROP;
    // DROPEFFECT_NONE is 0, so starting from 99 the check for it passes only if Run has recorded
    // the caller's value.
    static inline DWORD allowed = 0, effectOnEntry = 99;
    static inline std::string offered;
    static inline ULONG sourceRefsHeldByCaller = 0;
    static inline ComPtr<IDataObject> data;  // kept past the call, as a drop target may do

    // The two arguments choose the ending: DROPEFFECT_COPY is a drop that was taken,
    // DROPEFFECT_NONE with DRAGDROP_S_DROP one that nothing took, and DRAGDROP_S_CANCEL a
    // cancelled drag.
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

    // Has the signature of DoDragDrop but returns at once, without following the mouse or calling
    // the drop source's own methods.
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
        // AddRef returns the count with its own reference included: with one held by the caller it
        // gives 2, and 1 is stored. The Release below restores the count.
        sourceRefsHeldByCaller = s->AddRef() - 1;
        s->Release();
        ::SetCursorPos(kDropPoint.x, kDropPoint.y);  // where the user lets go
        *effect = effectToReport;
        return resultToReport;
    }
};

// A top-level window with an EDIT that fills it, under the cursor.
class EditUnderCursor : public ostrel::test::EditWindow {
public:
    EditUnderCursor() : EditWindow(L"paste here", 200, 200)
    {
        ::SetCursorPos(kDropPoint.x, kDropPoint.y);
        // The condition never holds, so this handles messages for the full 100 ms and lets the new
        // window settle before the test uses it.
        Pump([] { return false; }, 100);
    }
    // Handles this thread's messages until the condition holds or the time is up.
    static bool Pump(const std::function<bool()>& done, DWORD timeoutMs) { return PumpUntil(done, timeoutMs); }
};

}  // namespace

TEST_F(DesktopTextDrag, WithEmptyTextDoesNothing)
{
    SetClipboardText(u"unchanged");
    // DROPEFFECT_NONE would lead to a paste if the drag ran, so a null result and zero calls show
    // that the empty text stopped it earlier.
    FakeDrag::Reset(DROPEFFECT_NONE);
    EXPECT_EQ(ostrel::detail::StartTextDrag(u"", FakeDrag::Run), nullptr);
    EXPECT_EQ(FakeDrag::calls, 0);
    EXPECT_EQ(ReadClipboard(), u"unchanged");
}

TEST_F(DesktopTextDrag, WithABusyClipboardThrowsAndStartsNoDrag)
{
    SetClipboardText(u"before");
    FakeDrag::Reset(DROPEFFECT_NONE);
    {
        // Scoped so that the holder is gone before ReadClipboard needs the clipboard below.
        ClipboardHolder holder;
        EXPECT_THROW(ostrel::detail::StartTextDrag(u"text", FakeDrag::Run), ostrel::Error);
    }
    // The text goes on the clipboard before the drag starts, so a failure there leaves no drag to
    // undo.
    EXPECT_EQ(FakeDrag::calls, 0);
    EXPECT_EQ(ReadClipboard(), u"before");
}

TEST_F(DesktopTextDrag, TakenByATargetPastesNothing)
{
    EditUnderCursor edit;
    const std::u16string text = u"ドロップされた文";
    FakeDrag::Reset(DROPEFFECT_COPY);
    EXPECT_EQ(ostrel::detail::StartTextDrag(text, FakeDrag::Run), nullptr);  // nothing was pasted

    EXPECT_EQ(FakeDrag::calls, 1);
    EXPECT_EQ(FakeDrag::allowed, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(FakeDrag::effectOnEntry, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(FakeDrag::offered, PayloadOf(text));
    EXPECT_EQ(FakeDrag::sourceRefsHeldByCaller, 1u);
    // FakeDrag holds the one reference left; a count above 0 would mean that StartTextDrag had
    // kept its own.
    EXPECT_EQ(FakeDrag::data.Reset(), 0u);  // the operation let its data object go
    EXPECT_EQ(ReadClipboard(), text);
    // A paste could arrive as a message after the return, so messages are handled for 200 ms
    // before the edit is found empty.
    EditUnderCursor::Pump([] { return false; }, 200);
    EXPECT_EQ(edit.Text(), u"");
}

TEST_F(DesktopTextDrag, NotTakenPastesIntoTheControlUnderTheCursor)
{
    EditUnderCursor edit;
    POINT pt{};
    ASSERT_TRUE(::GetCursorPos(&pt));
    // Another window over the drop point would receive the paste instead; stopping here tells that
    // apart from a paste that failed.
    ASSERT_EQ(::WindowFromPoint(pt), edit.edit()) << "cursor at " << pt.x << "," << pt.y;

    const std::u16string text = u"貼り付けられた文";
    FakeDrag::Reset(DROPEFFECT_NONE);
    // The window the paste went to comes back, for the caller to check.
    EXPECT_EQ(ostrel::detail::StartTextDrag(text, FakeDrag::Run), edit.edit());
    EXPECT_EQ(FakeDrag::calls, 1);
    EXPECT_EQ(FakeDrag::data.Reset(), 0u);
    // The text may arrive only as this thread handles its messages; the wait ends as soon as it
    // does, or after 5 seconds.
    EXPECT_TRUE(EditUnderCursor::Pump([&] { return edit.Text() == text; }, 5000))
        << "edit holds: " << ::testing::PrintToString(edit.Text().size());
    EXPECT_EQ(::GetForegroundWindow(), edit.top());
}

TEST_F(DesktopTextDrag, CancelledLeavesTheTextOnTheClipboardAndPastesNothing)
{
    EditUnderCursor edit;
    HWND before = ::GetForegroundWindow();
    const std::u16string text = u"取り消された文";
    // The effect is the same as in the test where nothing takes the text; the result alone
    // differs, and it must be what prevents the paste.
    FakeDrag::Reset(DROPEFFECT_NONE, DRAGDROP_S_CANCEL);
    EXPECT_EQ(ostrel::detail::StartTextDrag(text, FakeDrag::Run), nullptr);
    EXPECT_EQ(FakeDrag::calls, 1);
    EXPECT_EQ(FakeDrag::data.Reset(), 0u);
    EXPECT_EQ(ReadClipboard(), text);
    EditUnderCursor::Pump([] { return false; }, 300);
    EXPECT_EQ(edit.Text(), u"");
    EXPECT_EQ(::GetForegroundWindow(), before);
}
