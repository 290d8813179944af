#pragma once
// Unit SettingsWindow: the window 「Ostrel の設定」, where the user picks the palette's key by
// pressing it, switches the insert's options and the start at sign-in, and OK puts all of it to
// use at once, written to the settings file. One window at a time, made only when asked for,
// kept in the program's message loop (the palette's own loop gives it the dialog's keys: Tab,
// Enter for OK, Escape for キャンセル).
#include "core/Hotkey.h"
#include "core/KeyPick.h"
#include "core/SettingsChoice.h"
#include "platform/DialogWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// What the window asks of the program it sets up.
class SettingsHost {
public:
    // The key registered now, if one is.
    virtual std::optional<Hotkey> HotkeyInUse() const = 0;
    // The key given back while the key field has the focus (the system would take its press before
    // the field sees it), and registered again when the focus leaves.
    virtual void SuspendHotkey() = 0;
    virtual void ResumeHotkey() = 0;
    // key registered in place of the one in use (none: no key): the old given back first, and
    // registered again when the new one cannot be had. Whether key is the one in use now.
    virtual bool UseHotkey(std::optional<Hotkey> key) = 0;
    // The choice written to the settings file: it counts from now (the options from the next
    // insert; the grid and the search read again where the shared folders or the frequent row
    // changed).
    virtual void SettingsSaved(const SettingsChoice& chosen) = 0;
    // The record of what was used, emptied (「使用履歴を消去」 checked at OK).
    virtual void ClearUsage() = 0;

protected:
    ~SettingsHost() = default;
};

// Where the window's choices are kept.
struct SettingsPlace {
    std::wstring settingsPath;
    std::wstring exePath;  // what the sign-in's Run value names
    std::wstring runKey;   // the Run key under HKEY_CURRENT_USER
    // The folder a shared library is added from: the system's picker, or a test's stand-in.
    std::function<std::optional<std::u16string>(HWND owner)> pickFolder{};
};

// Control ids of the window's children: OK and キャンセル are IDOK and IDCANCEL.
enum : int {
    IDC_SET_KEY_LABEL = 3000,
    IDC_SET_KEY = 3001,  // the key field
    IDC_SET_WIN = 3002,
    IDC_SET_PAUSE = 3003,       // 「Pause に戻す」
    IDC_SET_KEY_STATUS = 3004,  // under the key field: why a key cannot be used, or is taken
    IDC_SET_PLACEHOLDERS = 3005,
    IDC_SET_RESTORE = 3006,
    IDC_SET_HISTORY = 3007,
    IDC_SET_SIGN_IN = 3008,
    IDC_SET_STATUS = 3009,  // above the buttons: why the choice could not be kept
    IDC_SET_FREQUENT = 3010,
    IDC_SET_SHARED_LABEL = 3011,
    IDC_SET_SHARED = 3012,  // the list of shared folders
    IDC_SET_ADD_SHARED = 3013,
    IDC_SET_REMOVE_SHARED = 3014,
    IDC_SET_CLEAR_USAGE = 3015,
};

class SettingsWindow : public win::DialogWindow {
public:
    static constexpr wchar_t kClassName[] = L"OstrelSettings";

    SettingsWindow(SettingsHost& host, SettingsPlace place);
    ~SettingsWindow();

    // Opens the window showing `shown` (what the settings file holds) with the key field focused,
    // in the middle of the work area of the cursor's monitor; when it is open already, it comes to
    // the front as it stands.
    void Open(const SettingsChoice& shown);
    bool IsOpen() const { return Hwnd() != nullptr; }
    void BringToFront();
    // Closes the window as キャンセル does: nothing changes.
    void Cancel();
    // A message of the thread's loop: true when it was one of the window's dialog keys, handled.
    bool DialogMessage(MSG& msg);

private:
    void MakeChildren();
    void MakeFont();
    void Layout();
    void ShowChoice();
    void ShowKeyStatus(const std::u16string& text);
    void ShowStatus(const std::u16string& text);
    SettingsChoice Chosen() const;

    // The key field: a press, a release, the focus coming and going.
    static LRESULT CALLBACK FieldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
    void KeyPressed(unsigned vk);
    void KeyReleased();
    void FieldFocused(bool focused);
    void WinClicked();
    void PauseClicked();
    void AddSharedClicked();
    void RemoveSharedClicked();
    void ShowShared();
    unsigned HeldModifiers() const;

    void Ok();
    void Closed();
    void DpiChanged() override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    SettingsHost& host_;
    SettingsPlace place_;
    SettingsChoice shown_;          // what the file held when the window opened
    std::u16string key_;            // the key chosen, as it is to be written (empty: Pause, the default)
    bool signInShown_ = false;      // whether the Run value named this program when the window opened
    bool suspended_ = false;        // the program's key given back for the field
    bool fieldShowsChoice_ = true;  // false while the field shows modifiers held or a refused press
    HWND label_ = nullptr, field_ = nullptr, win_ = nullptr, pause_ = nullptr, keyStatus_ = nullptr;
    HWND placeholders_ = nullptr, restore_ = nullptr, history_ = nullptr, signIn_ = nullptr;
    HWND frequent_ = nullptr, sharedLabel_ = nullptr, sharedList_ = nullptr, addShared_ = nullptr,
         removeShared_ = nullptr, clearUsage_ = nullptr;
    HWND status_ = nullptr, ok_ = nullptr, cancel_ = nullptr;
    std::vector<std::u16string> shared_;  // the shared folders as the list shows them
    win::UniqueFont font_;
};

}  // namespace ostrel
