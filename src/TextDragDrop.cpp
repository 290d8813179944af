#include "TextDragDrop.h"

#include "core/DragOut.h"
#include "platform/Clipboard.h"
#include "platform/DataObject.h"

#include <cstring>
#include <vector>

namespace ostrel {

// The drag decisions of the portable core stand in for these values of the OLE headers.
static_assert(kDragContinue == S_OK);
static_assert(kDragDrop == DRAGDROP_S_DROP);
static_assert(kDragCancel == DRAGDROP_S_CANCEL);
static_assert(kDragUseDefaultCursors == DRAGDROP_S_USEDEFAULTCURSORS);
static_assert(kButtonsThatHoldTheDrag == (MK_LBUTTON | MK_RBUTTON));
static_assert(kDropEffectNone == DROPEFFECT_NONE);

using Microsoft::WRL::ComPtr;

namespace detail {

void CreateTextDataObject(const std::u16string& text, ComPtr<IDataObject>& out, DataObjectFactory makeEmpty)
{
    out.Reset();
    if (FAILED(makeEmpty(IID_IDataObject, reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()))) || !out) {
        out.Reset();
        return;
    }

    const std::vector<std::uint8_t> payload = TextPayloadBytes(text);
    // The block is ours until SetData takes it over; the owner frees it on every early return.
    win::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, payload.size()));
    if (!block) {
        out.Reset();
        return;
    }
    {
        win::GlobalLockGuard lock(block.get());
        if (!lock.get()) {  // treated like a failed allocation
            out.Reset();
            return;
        }
        std::memcpy(lock.get(), payload.data(), payload.size());
    }

    FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block.get();
    medium.pUnkForRelease = nullptr;
    if (FAILED(out->SetData(&format, &medium, TRUE))) {
        out.Reset();
        return;
    }
    block.release();  // the data object frees it now
}

HWND StartTextDrag(const std::u16string& text, DragFunction drag, bool* dropped)
{
    if (dropped) *dropped = false;
    if (text.empty()) return nullptr;

    // The clipboard comes first: the paste fallback after the drag relies on the text being
    // there. A failure here ends the operation before any COM object exists.
    win::SetClipboardText(text);

    ComPtr<IDataObject> data;
    detail::CreateTextDataObject(text, data, win::CreateEmptyDataObject);
    if (!data) return nullptr;
    // The drop source is released before the data object (declared after it).
    ComPtr<IDropSource> source(new TTextDropSource());

    DWORD effect = DROPEFFECT_NONE;
    // A drag that failed outright leaves the effect at none and falls back to the paste like a
    // refused drop; only the user's cancel pastes nothing.
    const HRESULT result = drag(data.Get(), source.Get(), DROPEFFECT_COPY, &effect);
    if (dropped) *dropped = result == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE;

    HWND under = nullptr;
    HWND root = nullptr;
    POINT pt{};
    if (result != DRAGDROP_S_CANCEL && effect == DROPEFFECT_NONE && ::GetCursorPos(&pt)) {
        under = ::WindowFromPoint(pt);
        if (under) root = ::GetAncestor(under, GA_ROOT);
    }
    switch (DecideAfterDrag(result, effect, under != nullptr, root != nullptr)) {
        case AfterDrag::Nothing:
            break;
        case AfterDrag::ForegroundRootAndPaste:
            ::SetForegroundWindow(root);
            [[fallthrough]];
        case AfterDrag::Paste:
            // To the control under the cursor, not its top-level window, which would ignore it.
            ::PostMessageW(under, WM_PASTE, 0, 0);
            return under;
    }
    return nullptr;
}

}  // namespace detail

void CreateTextDataObject(const std::u16string& text, ComPtr<IDataObject>& out)
{
    detail::CreateTextDataObject(text, out, win::CreateEmptyDataObject);
}

HWND StartTextDrag(const std::u16string& text, bool* dropped)
{
    return detail::StartTextDrag(text, ::DoDragDrop, dropped);
}

STDMETHODIMP TTextDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState)
{
    return QueryContinueDragAnswer(fEscapePressed != FALSE, static_cast<std::int32_t>(grfKeyState));
}

STDMETHODIMP TTextDropSource::GiveFeedback(DWORD dwEffect)
{
    return GiveFeedbackAnswer(static_cast<std::int32_t>(dwEffect));
}

}  // namespace ostrel
