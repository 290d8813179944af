#pragma once
// Unit FillInWindow: the small window 「入力」 that asks for a template's fill-in fields before it
// is inserted with the keys: one labelled field per distinct name (an edit for a text, a
// drop-down list for a choice), 「OK」 and 「キャンセル」. It takes the keyboard as a dialog does
// (Tab between the fields, Enter for OK, Escape to cancel) in a message loop of its own, and sets
// nothing of the IME: Enter while a composition is open confirms the composition, as the edit
// does it. The values used last for each name are kept for the rest of the run, in memory only.
#include "core/Placeholders.h"
#include "platform/DialogWindow.h"

#include <optional>
#include <vector>

namespace ostrel {

// Called each time the window's loop has handled every message there is (its paint included),
// with the window: where a benchmark or a test looks at the window on the screen and acts on it.
// Null in the program.
using FillInIdle = void (*)(HWND window);
extern FillInIdle fillInIdle;

// Control ids of the window's children: OK and キャンセル are IDOK and IDCANCEL.
inline constexpr int kFillInFirstField = 2000;  // field i is kFillInFirstField + i
inline constexpr int kFillInFirstLabel = 2500;  // and its label kFillInFirstLabel + i

class FillInWindow : public win::DialogWindow {
public:
    static constexpr wchar_t kClassName[] = L"OstrelFillIn";

    FillInWindow() = default;
    ~FillInWindow();

    // Asks for the values of fields (ParseFields' order) in a window whose top-left corner is at
    // `at` (moved just enough to lie in the work area), owned by owner, which is disabled
    // meanwhile and active again afterwards, as a dialog's owner is. Each field shows the value
    // last used for its name, else its default (InitialValue); the first has the focus. Returns
    // once the user chose: the values on OK (also kept as the last used), nothing on Escape,
    // 「キャンセル」, the close box, Cancel, the window destroyed with its owner, or WM_QUIT (put
    // back for the loop outside).
    std::optional<FieldValues> Ask(HWND owner, POINT at, const std::vector<Field>& fields);
    // Whether Ask is under way.
    bool Asking() const { return Hwnd() != nullptr; }
    // While Ask is under way: its window to the front and active (the hotkey pressed again).
    void BringToFront();
    // While Ask is under way: it ends as cancelled.
    void Cancel();

    const FieldValues& LastUsed() const { return lastUsed_; }

private:
    struct Row {
        HWND label = nullptr;
        HWND field = nullptr;
    };
    void MakeChildren();
    void MakeFont();
    // The children's places and the window's size at the window's DPI; the top-left stays.
    void Layout();
    FieldValues Values() const;
    void RunLoop();
    void DpiChanged() override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    const std::vector<Field>* fields_ = nullptr;  // during Ask
    std::vector<Row> rows_;
    HWND ok_ = nullptr, cancel_ = nullptr;
    win::UniqueFont font_;
    bool done_ = false;
    std::optional<FieldValues> result_;
    FieldValues lastUsed_;
};

}  // namespace ostrel
