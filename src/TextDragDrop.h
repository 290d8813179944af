#pragma once
// Unit TextDragDrop: one text dragged out of the palette as an OLE drag, with the text put on
// the clipboard first and pasted into the window under the cursor when no drop target takes it.
#include "platform/ComBase.h"
#include "platform/Win.h"

#include <string>

namespace ostrel {

// Makes a data object that offers the text as CF_UNICODETEXT in a moveable global block of
// (n + 1) * 2 bytes: every code unit of the text, then one zero unit. Whatever `out` held is
// released first; on any failure `out` is left null and nothing stays allocated.
void CreateTextDataObject(const std::u16string& text, Microsoft::WRL::ComPtr<IDataObject>& out);

// The drop source of the drag: drops when both the left and the right button are up, cancels
// on Escape, and leaves the cursors to the system. Made with a count of zero; the first
// reference taken (as IDropSource) owns it, and the last Release destroys it.
class TTextDropSource final : public win::ComObject<IDropSource> {
public:
    STDMETHODIMP QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
    STDMETHODIMP GiveFeedback(DWORD dwEffect) override;

private:
    ~TTextDropSource() override = default;
};

// Hands the text to another application: puts it on the clipboard (an ostrel::Error from the
// clipboard passes to the caller and nothing else happens), runs the modal drag with
// DROPEFFECT_COPY, and when no target took the text brings the top-level window under the
// cursor forward and posts WM_PASTE to the window under the cursor. An empty text does nothing.
// Returns the window the paste was posted to, null when none was: the caller may tell the user
// when that window's program cannot be reached. dropped, when given, says whether a drop target
// took the text. Call on a thread where OLE is initialised.
HWND StartTextDrag(const std::u16string& text, bool* dropped = nullptr);

namespace detail {
// The pieces a test substitutes where a live drag or a failing data object is wanted.
using DataObjectFactory = HRESULT (*)(REFIID, void**);
using DragFunction = HRESULT(WINAPI*)(IDataObject*, IDropSource*, DWORD, DWORD*);

void CreateTextDataObject(const std::u16string& text, Microsoft::WRL::ComPtr<IDataObject>& out,
                          DataObjectFactory makeEmpty);
HWND StartTextDrag(const std::u16string& text, DragFunction drag, bool* dropped = nullptr);
}  // namespace detail

}  // namespace ostrel
