// droptarget.exe OUTFILE [X Y] [--refuse]
// A window "DropTarget" that takes text drops (CF_UNICODETEXT, as a copy) and writes the text
// as UTF-8 to OUTFILE, logging "drop" to OUTFILE.log; with --refuse it refuses every drop.
// A WM_PASTE it receives is logged as "paste".
#include "AppCommon.h"

#include "platform/ComBase.h"

namespace {

e2e::Options g_options;

FORMATETC TextFormat()
{
    return {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

class DropTarget final : public ostrel::win::ComObject<IDropTarget> {
public:
    explicit DropTarget(bool refuse) : refuse_(refuse) {}

    STDMETHODIMP DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        FORMATETC format = TextFormat();
        accept_ = !refuse_ && data && data->QueryGetData(&format) == S_OK;
        *effect = Answer(*effect);
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect = Answer(*effect);
        return S_OK;
    }
    STDMETHODIMP DragLeave() override { return S_OK; }
    STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        *effect = Answer(*effect);
        if (*effect == DROPEFFECT_NONE) return S_OK;
        FORMATETC format = TextFormat();
        STGMEDIUM medium{};
        if (data->GetData(&format, &medium) != S_OK) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        std::string text;
        if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(medium.hGlobal))) {
            // Up to the first zero unit, and never past the end of the block.
            size_t max = ::GlobalSize(medium.hGlobal) / sizeof(wchar_t);
            size_t n = 0;
            while (n < max && units[n]) ++n;
            text = e2e::ToUtf8(units, static_cast<int>(n));
            ::GlobalUnlock(medium.hGlobal);
        }
        ::ReleaseStgMedium(&medium);
        e2e::WriteFileWhole(g_options.outFile, text);
        e2e::AppendLog(g_options.outFile, "drop");
        return S_OK;
    }

private:
    ~DropTarget() = default;
    DWORD Answer(DWORD allowed) const
    {
        return accept_ && (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }

    bool refuse_;
    bool accept_ = false;
};

class DropWindow final : public e2e::MainWindow {
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        switch (msg) {
            case WM_PASTE:
                e2e::AppendLog(g_options.outFile, "paste");
                return 0;
            case WM_DESTROY:
                ::RevokeDragDrop(Hwnd());
                break;
        }
        return MainWindow::HandleMessage(msg, wp, lp);
    }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    if (!e2e::ParseOptions(__argc, __wargv, 700, 100, g_options)) return 2;
    if (FAILED(::OleInitialize(nullptr))) return 3;

    DropWindow window;
    if (!window.Create(L"OstrelDropTarget", L"DropTarget", g_options)) return 4;
    // The registration holds its own reference; ours goes at the end of this block.
    ostrel::win::ComPtr<IDropTarget> target(new DropTarget(g_options.refuse));
    if (FAILED(::RegisterDragDrop(window.Hwnd(), target.Get()))) return 5;

    int rc = e2e::RunMessageLoop();
    ::OleUninitialize();
    return rc;
}
