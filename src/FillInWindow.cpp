#include "FillInWindow.h"

#include "core/Placement.h"
#include "core/Texts.h"
#include "platform/App.h"

#include <algorithm>
#include <string>

namespace ostrel {

FillInIdle fillInIdle = nullptr;

namespace {
using win::W;

constexpr wchar_t kFontFace[] = L"Meiryo UI";  // the palette's

// Sizes at 96 DPI.
constexpr int kMargin = 12;
constexpr int kGap = 8;             // between a label and its field, between rows, between buttons
constexpr int kMinLabelWidth = 40;  // the labels' column: as wide as the widest label, within these
constexpr int kMaxLabelWidth = 200;
constexpr int kFieldWidth = 240;
constexpr int kMinRowHeight = 24;  // or the font's height and a margin, if more
constexpr int kButtonWidth = 88, kButtonHeight = 28;
constexpr int kDropDownHeight = 200;  // a drop-down list open below its field

void RegisterClassOnce()
{
    static const bool registered = [] {
        win::RegisterWindowClass({.name = FillInWindow::kClassName, .background = COLOR_BTNFACE + 1});
        return true;
    }();
    (void)registered;
}

// The owner disabled for the window's life, and enabled again before the window goes, so that
// the system activates the owner rather than another program's window.
class OwnerDisabled {
public:
    explicit OwnerDisabled(HWND owner) : owner_(owner) { ::EnableWindow(owner_, FALSE); }
    ~OwnerDisabled() { ::EnableWindow(owner_, TRUE); }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    HWND owner_;
};

}  // namespace

FillInWindow::~FillInWindow()
{
    Destroy();
}

std::optional<FieldValues> FillInWindow::Ask(HWND owner, POINT at, const std::vector<Field>& fields)
{
    if (Asking()) return std::nullopt;
    RegisterClassOnce();
    fields_ = &fields;
    done_ = false;
    result_.reset();
    focused_ = nullptr;
    // On every way out, the window goes after its owner is enabled again.
    struct Closing {
        FillInWindow& self;
        ~Closing()
        {
            self.Destroy();
            self.rows_.clear();
            self.ok_ = self.cancel_ = nullptr;
            self.fields_ = nullptr;
        }
    } closing{*this};
    {
        // Made disabled of its owner, on top as the palette is, at its place; sized once made, at
        // the DPI of the monitor it is on.
        OwnerDisabled disabled(owner);
        if (!Create(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClassName, W(texts::kFillInTitle),
                    WS_POPUP | WS_CAPTION | WS_SYSMENU, at.x, at.y, 0, 0, owner, nullptr)) {
            win::ReportUnseen(L"making the fill-in window", ::GetLastError());
            return std::nullopt;
        }
        MakeChildren();
        MakeFont();
        Layout();
        // Moved just enough to lie in the work area of its monitor.
        RECT rc{};
        ::GetWindowRect(Hwnd(), &rc);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (::GetMonitorInfoW(::MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            const Point place = PlacePalette({at.x, at.y}, {rc.right - rc.left, rc.bottom - rc.top},
                                             {work.left, work.top, work.right, work.bottom});
            ::SetWindowPos(Hwnd(), nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ::ShowWindow(Hwnd(), SW_SHOW);
        ::SetForegroundWindow(Hwnd());
        if (!rows_.empty()) {
            focused_ = rows_.front().field;
            ::SetFocus(focused_);
            ::SendMessageW(focused_, EM_SETSEL, 0, -1);  // a combo box ignores it
        }
        RunLoop();
    }
    if (result_)
        for (const auto& [name, value] : *result_) lastUsed_[name] = value;
    return std::move(result_);
}

void FillInWindow::MakeChildren()
{
    rows_.clear();
    for (size_t i = 0; i < fields_->size(); ++i) {
        const Field& field = (*fields_)[i];
        const int n = static_cast<int>(i);
        // The label comes first: screen readers name a field by the static text before it.
        Row row;
        row.label =
            win::MakeChildWindow(Hwnd(), L"STATIC", W(field.name),
                                 SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS | SS_NOPREFIX, kFillInFirstLabel + n);
        const std::u16string value = InitialValue(field, lastUsed_);
        if (field.kind == FieldKind::Input) {
            row.field = win::MakeChildWindow(Hwnd(), L"EDIT", W(value), WS_TABSTOP | ES_AUTOHSCROLL,
                                             kFillInFirstField + n, WS_EX_CLIENTEDGE);
        } else {
            row.field = win::MakeChildWindow(Hwnd(), L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                             kFillInFirstField + n);
            for (const auto& choice : field.choices)
                ::SendMessageW(row.field, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(choice)));
            const auto chosen = std::find(field.choices.begin(), field.choices.end(), value);
            ::SendMessageW(row.field, CB_SETCURSEL, static_cast<WPARAM>(chosen - field.choices.begin()), 0);
        }
        if (!row.label || !row.field) win::ReportUnseen(L"making a fill-in field", ::GetLastError());
        rows_.push_back(row);
    }
    ok_ = win::MakeChildWindow(Hwnd(), L"BUTTON", W(texts::kOk), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    cancel_ = win::MakeChildWindow(Hwnd(), L"BUTTON", W(texts::kCancel), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    if (!ok_ || !cancel_) win::ReportUnseen(L"making the fill-in window's buttons", ::GetLastError());
}

void FillInWindow::MakeFont()
{
    // The controls get the new font before the old one is deleted.
    win::UniqueFont font = win::MakeFont(kFontFace, -15, Dpi());
    for (const Row& row : rows_)
        for (HWND w : {row.label, row.field}) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    for (HWND w : {ok_, cancel_}) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
}

void FillInWindow::Layout()
{
    // The labels' column and the rows' height follow the font at this DPI.
    int labelWidth = S(kMinLabelWidth), rowHeight = S(kMinRowHeight);
    {
        win::ClientDC dc(Hwnd());
        win::SelectGuard font(dc.get(), font_.get());
        TEXTMETRICW metrics{};
        if (::GetTextMetricsW(dc.get(), &metrics)) rowHeight = std::max(rowHeight, int(metrics.tmHeight) + S(8));
        for (const Field& field : *fields_) {
            SIZE extent{};
            const std::wstring name = win::ToW(field.name);
            if (::GetTextExtentPoint32W(dc.get(), name.c_str(), static_cast<int>(name.size()), &extent))
                labelWidth = std::max(labelWidth, int(extent.cx) + S(2));
        }
        labelWidth = std::min(labelWidth, S(kMaxLabelWidth));
    }
    const int fieldLeft = S(kMargin) + labelWidth + S(kGap);
    int y = S(kMargin);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        ::MoveWindow(row.label, S(kMargin), y, labelWidth, rowHeight, TRUE);
        // A combo box's height is its field and its list open below it; the system sizes the field.
        const bool choice = (*fields_)[i].kind == FieldKind::Choice;
        ::MoveWindow(row.field, fieldLeft, y, S(kFieldWidth), choice ? rowHeight + S(kDropDownHeight) : rowHeight,
                     TRUE);
        y += rowHeight + S(kGap);
    }
    const int clientWidth = fieldLeft + S(kFieldWidth) + S(kMargin);
    y += S(kMargin) - S(kGap);
    const int buttonsTop = y;
    ::MoveWindow(cancel_, clientWidth - S(kMargin) - S(kButtonWidth), buttonsTop, S(kButtonWidth), S(kButtonHeight),
                 TRUE);
    ::MoveWindow(ok_, clientWidth - S(kMargin) - 2 * S(kButtonWidth) - S(kGap), buttonsTop, S(kButtonWidth),
                 S(kButtonHeight), TRUE);
    RECT frame{0, 0, clientWidth, buttonsTop + S(kButtonHeight) + S(kMargin)};
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE));
    ::AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, Dpi());
    ::SetWindowPos(Hwnd(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

FieldValues FillInWindow::Values() const
{
    FieldValues values;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Field& field = (*fields_)[i];
        if (field.kind == FieldKind::Input) {
            values[field.name] = win::FromW(win::WindowText(rows_[i].field));
        } else {
            const LRESULT chosen = ::SendMessageW(rows_[i].field, CB_GETCURSEL, 0, 0);
            values[field.name] = chosen >= 0 && static_cast<size_t>(chosen) < field.choices.size()
                                     ? field.choices[static_cast<size_t>(chosen)]
                                     : field.defaultValue;
        }
    }
    return values;
}

// The dialog's loop: every message of the thread, the dialog's keys taken first (Tab, Enter,
// Escape), until a choice ends it. A held Enter's repeats are dropped, as the palette's loop
// drops them: the press that chose the snippet must not confirm the window too.
void FillInWindow::RunLoop()
{
    while (!done_ && Hwnd()) {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (fillInIdle) fillInIdle(Hwnd());
            if (!done_ && Hwnd()) ::WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && win::IsRepeatedKeyDown(msg.lParam)) continue;
        if (::IsDialogMessageW(Hwnd(), &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void FillInWindow::BringToFront()
{
    if (!Asking()) return;
    if (::IsIconic(Hwnd())) ::ShowWindow(Hwnd(), SW_RESTORE);
    ::SetWindowPos(Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(Hwnd());
}

void FillInWindow::Cancel()
{
    done_ = true;
    result_.reset();
    // Wakes the loop should it be waiting.
    if (Asking()) ::PostMessageW(Hwnd(), WM_NULL, 0, 0);
}

void FillInWindow::DpiChanged()
{
    MakeFont();
    Layout();
}

LRESULT FillInWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
        case WM_COMMAND:
            // Enter and Escape come as IDOK and IDCANCEL from the dialog's keys, as the buttons'
            // clicks do.
            if (LOWORD(wp) == IDOK && HIWORD(wp) == BN_CLICKED) {
                result_ = Values();
                done_ = true;
                return 0;
            }
            if (LOWORD(wp) == IDCANCEL && HIWORD(wp) == BN_CLICKED) {
                Cancel();
                return 0;
            }
            break;
        case WM_CLOSE:
            Cancel();
            return 0;
    }
    if (LRESULT result = 0; HandleDialogMessage(msg, wp, lp, result)) return result;
    return DefaultHandling(msg, wp, lp);
}

}  // namespace ostrel
