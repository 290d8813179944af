#pragma once
// Every fixed text of the program in one place: captions, names and the messages the user is
// shown, worded exactly as the program reports them.
#include <string>

namespace ostrel::texts {

// Names.
inline constexpr char16_t kAppName[] = u"Ostrel";  // window caption, tray tooltip, error box caption
inline constexpr char16_t kSettingsFile[] = u"Ostrel.ini";
inline constexpr char16_t kTemplatesFolder[] = u"Templates\\";
inline constexpr char16_t kMutexName[] = u"Kestrine_SingleInstance_Mutex";

// The palette's commands.
inline constexpr char16_t kReload[] = u"再読込";
inline constexpr char16_t kOpenFolder[] = u"フォルダを開く";
inline constexpr char16_t kClose[] = u"閉じる";
inline constexpr char16_t kExit[] = u"終了(&e)";

// Written to the debugger output, and nowhere else, when Pause cannot be had.
inline constexpr char16_t kHotkeyFailed[] = u"RegisterHotKey failed: Pause key may already be in use by another app.";

// Reading a snippet file. A path line is a line break and the file's full path in brackets.
inline std::u16string PathLine(const std::u16string& path)
{
    return u"\r\n[" + path + u"]";
}
inline std::u16string FileNotFound(const std::u16string& path)
{
    return u"指定されたファイルが見つかりません " + PathLine(path);
}
inline std::u16string FileCannotOpen(const std::u16string& path, const std::u16string& reason)
{
    return u"ファイル " + path + u" は開けません。 " + reason;
}
inline std::u16string FileTooLong(const std::u16string& path)
{
    return u"指定されたファイルが長すぎます。" + PathLine(path);
}
inline constexpr char16_t kNoMapping[] =
    u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";

// Writing the settings file.
inline std::u16string FileCannotCreate(const std::u16string& path, const std::u16string& reason)
{
    return u"ファイル " + path + u" を作成できません。 " + reason;
}

// The clipboard.
inline std::u16string ClipboardCannotOpen(const std::u16string& reason)
{
    return u"クリップボード " + reason + u" を開けません";
}
inline constexpr char16_t kOutOfResources[] = u"システム リソース不足です";

// What the error report shows for failures that carry no text of their own.
inline constexpr char16_t kOutOfMemory[] = u"メモリが不足しています";
inline constexpr char16_t kUnexpected[] = u"予期しないエラーが発生しました";

}  // namespace ostrel::texts
