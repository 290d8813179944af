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
// The menu of a snippet (its right click): its file opened in the editor, or shown in its folder.
inline constexpr char16_t kEditSnippet[] = u"編集";
inline constexpr char16_t kShowInFolder[] = u"フォルダで表示";
// Told in a tray balloon when the shell could not do a command of that menu: the file as the
// library names it (its category's folder and its own name) and the system's reason.
inline constexpr char16_t kSnippetFileNoticeTitle[] = u"Ostrel: 定型文のファイル";
inline std::u16string SnippetFileCannotOpen(const std::u16string& file, const std::u16string& reason)
{
    return u"「" + file + u"」を開けませんでした: " + reason;
}
inline std::u16string SnippetFileCannotShow(const std::u16string& file, const std::u16string& reason)
{
    return u"「" + file + u"」をフォルダで表示できませんでした: " + reason;
}

// The window that asks for a template's fill-in fields, and its buttons.
inline constexpr char16_t kFillInTitle[] = u"入力";
inline constexpr char16_t kOk[] = u"OK";
inline constexpr char16_t kCancel[] = u"キャンセル";

// The search box: its cue, and its label while the library is read, when it could not be read,
// and once something is found.
inline constexpr char16_t kSearchCue[] = u"検索";
inline constexpr char16_t kSearchReading[] = u"読み込み中…";
inline constexpr char16_t kSearchUnavailable[] = u"検索できません";
// A count with a thousands separator: 19,734.
inline std::u16string CountText(size_t n)
{
    std::u16string digits;
    for (int i = 0; n > 0 || i == 0; ++i, n /= 10) {
        if (i > 0 && i % 3 == 0) digits.insert(digits.begin(), u',');
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    }
    return digits;
}
// found snippets, of which the first shown are in the list (all of them when shown == found).
inline std::u16string SearchFound(size_t found, size_t shown)
{
    if (shown >= found) return CountText(found) + u" 件";
    return u"先頭 " + CountText(shown) + u" / " + CountText(found) + u" 件";
}

// The palette's window could not be made.
inline constexpr char16_t kCannotCreateWindow[] = u"ウィンドウを作成できません";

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

// A hotkey that cannot be used, told in a tray balloon (title at most 63 characters, text under
// 250). The key by its canonical name (HotkeyName), the value as written in the settings file.
inline constexpr char16_t kHotkeyNoticeTitle[] = u"Ostrel: ホットキー";
// A key held elsewhere: Windows itself keeps some Win combinations, so those do not blame
// another program.
inline std::u16string HotkeyTaken(const std::u16string& name, bool windowsMayHold = false)
{
    return u"ホットキー「" + name +
           (windowsMayHold ? u"」は Windows か他のプログラムが使用しています。"
                           : u"」は他のプログラムが使用しています。");
}
// What works instead, after a key that is taken or a value that cannot be used.
inline constexpr char16_t kHotkeyPauseInstead[] = u"代わりに Pause を使います。";
inline constexpr char16_t kHotkeyPauseTakenToo[] =
    u"Pause も使えないため、通知領域の Ostrel のアイコンをクリックするとパレットが出ます。";
inline constexpr char16_t kHotkeyTrayInstead[] = u"通知領域の Ostrel のアイコンをクリックするとパレットが出ます。";
// How to mend it: in the settings window, which the icon's double-click (or the balloon's click) opens.
inline constexpr char16_t kHotkeyOpenSettings[] = u"アイコンをダブルクリックすると設定が開きます。";
// A value quoted in a notice: one longer than `limit` characters is quoted by its start and an
// ellipsis, `limit` characters in all, never cut inside a surrogate pair.
inline std::u16string Shortened(const std::u16string& value, size_t limit)
{
    if (value.size() <= limit) return value;
    size_t cut = limit - 1;
    if (value[cut - 1] >= u'\xD800' && value[cut - 1] <= u'\xDBFF') --cut;
    return value.substr(0, cut) + u"\u2026";
}
// A value longer than kHotkeyValueShown characters is quoted by its start and an ellipsis.
inline constexpr size_t kHotkeyValueShown = 40;
inline std::u16string HotkeyInvalid(const std::u16string& value, const std::u16string& reason)
{
    return u"ホットキーの設定「" + Shortened(value, kHotkeyValueShown) + u"」は使えません(" + reason + u")。";
}
// Why a value cannot be used, one per HotkeyProblem (HotkeyProblemReason).
inline constexpr char16_t kHotkeyUnknownName[] = u"キー名が正しくありません";
inline constexpr char16_t kHotkeyNoKey[] = u"Ctrl などのほかにキーが必要です";
inline constexpr char16_t kHotkeyTwoKeys[] = u"キーが 2 つ以上あります";
inline constexpr char16_t kHotkeyF12Alone[] = u"F12 単独はデバッガー用に予約されています";
inline constexpr char16_t kHotkeyTypingKey[] = u"文字を入力するキーには Ctrl、Alt、Win のどれかが必要です";
inline constexpr char16_t kHotkeyNeverArrives[] = u"このキーはキーボードから届きません";
inline constexpr char16_t kHotkeyAltGrKey[] =
    u"Ctrl+Alt と文字のキーは AltGr のあるキーボードで文字の入力になります。Win も加えてください";
inline constexpr char16_t kHotkeyEditingKey[] = u"移動や編集のキーには Ctrl、Alt、Win のどれかが必要です";
inline constexpr char16_t kHotkeyPasteKey[] = u"Ostrel が貼り付けに使うキーです";

// Lines of [Paste] that cannot be used, told in a tray balloon at start-up: the first of them
// (quoted by its start when long, as a hotkey value is) and how many there are.
inline constexpr char16_t kPasteRulesNoticeTitle[] = u"Ostrel: 貼り付けの設定";
inline std::u16string PasteRulesUnusable(const std::u16string& firstLine, size_t count)
{
    std::u16string text = u"Ostrel.ini の [Paste] の行「" + Shortened(firstLine, kHotkeyValueShown) + u"」";
    if (count > 1) text += u"など " + CountText(count) + u" 行";
    return text + u"は使えないため、無視します。Ostrel.ini の [Paste] を直して、Ostrel を起動し直してください。";
}

// An insert that leaves the text on the clipboard instead of pasting it, told in a tray balloon.
inline constexpr char16_t kInsertNoticeTitle[] = u"Ostrel: 貼り付け";
inline constexpr char16_t kOnClipboard[] = u"テキストはクリップボードにあります。Ctrl+V で貼り付けてください。";
inline std::u16string InsertNoTarget()
{
    return std::u16string(u"貼り付け先のウィンドウが見つかりません。") + kOnClipboard;
}
inline std::u16string InsertSwitchFailed()
{
    return std::u16string(u"貼り付け先のウィンドウに切り替えられませんでした。") + kOnClipboard;
}
inline std::u16string InsertKeysNotSent()
{
    return std::u16string(u"貼り付けのキー入力を送れませんでした。") + kOnClipboard;
}
inline std::u16string InsertNoFocus()
{
    return std::u16string(u"貼り付け先のウィンドウで入力する場所が見つかりませんでした。") + kOnClipboard;
}
inline std::u16string InsertTypeTooLong()
{
    return std::u16string(u"テキストが長すぎるため(10,000 文字まで)、文字として入力しませんでした。") + kOnClipboard;
}
inline std::u16string InsertTypeLines()
{
    return std::u16string(
               u"改行を含むテキストは、各行がコマンドとして実行されるおそれがあるため、端末には入力しません。") +
           kOnClipboard;
}
inline std::u16string InsertTypeStopped()
{
    return std::u16string(u"入力中に貼り付け先のウィンドウが切り替わったため、残りを入力しませんでした。") +
           kOnClipboard;
}
// The program by the file name of its executable or its window's title, a long one shortened to
// kProgramNameShown characters; kSomeProgram where neither is known.
inline constexpr size_t kProgramNameShown = 60;
inline constexpr char16_t kSomeProgram[] = u"貼り付け先のプログラム";
inline std::u16string InsertRunsAsAdmin(const std::u16string& program)
{
    std::u16string text = u"「";
    text += Shortened(program, kProgramNameShown);
    text += u"」は管理者として実行されているため、貼り付けられません。";
    return text + kOnClipboard;
}
// A program that a line of [Paste] gives None.
inline std::u16string InsertPasteOff(const std::u16string& program)
{
    std::u16string text = u"「";
    text += Shortened(program, kProgramNameShown);
    text += u"」には Ostrel.ini の [Paste] の設定により貼り付けません。";
    return text + kOnClipboard;
}

// The settings window: its title, its controls in their order, and what it says under the key field.
inline constexpr char16_t kSettingsTitle[] = u"Ostrel の設定";
inline constexpr char16_t kSettingsKey[] = u"パレットを開くキー";
inline constexpr char16_t kSettingsWin[] = u"Win";
inline constexpr char16_t kSettingsPauseDefault[] = u"Pause に戻す";
inline constexpr char16_t kSettingsPlaceholders[] = u"差し込み文字({{date}} など)を使う";
inline constexpr char16_t kSettingsRestoreClipboard[] = u"貼り付けたあと、元のクリップボードに戻す";
inline constexpr char16_t kSettingsClipboardHistory[] = u"貼り付けた定型文を Windows のクリップボードの履歴に残す";
inline constexpr char16_t kSettingsSignIn[] = u"Windows にサインインしたときに Ostrel を開始する";
inline constexpr char16_t kSettingsKeyTaken[] = u"このキーは他のプログラムが使用しています。別のキーを選んでください。";
inline std::u16string SettingsCannotWrite(const std::u16string& reason)
{
    return u"Ostrel.ini に書き込めません: " + reason;
}
// The palette's window menu (its title-bar icon, Alt+Space) opens the settings window.
inline constexpr char16_t kSettingsMenuItem[] = u"設定(&O)...";
// A second start with this argument (case ignored) opens the settings window of the one running.
inline constexpr char16_t kSettingsArgument[] = u"/settings";
// The message a second start posts to the running instance's palette for it.
inline constexpr char16_t kOpenSettingsMessage[] = u"Ostrel.OpenSettings";

// Sign-in: the value under the current user's Run key that starts Ostrel when they sign in.
inline constexpr char16_t kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char16_t kRunValueName[] = u"Ostrel";

// The per-user folder (under the local application data) and the mark of the first start in it.
inline constexpr char16_t kUserFolder[] = u"Ostrel\\";
inline constexpr char16_t kFirstStartMark[] = u"started.txt";
// The notice of the first start, naming the key in use.
inline constexpr char16_t kFirstStartTitle[] = u"Ostrel";
inline std::u16string FirstStartNotice(const std::u16string& key)
{
    return u"Ostrel は通知領域で待機しています。" + key +
           u" キーを押すと、マウスの位置に定型文のパレットが出ます。キーを変えるには、このアイコンをダブルクリックして"
           u"ください。";
}

// Where Ostrel cannot keep its files: started from inside a zip (a temporary copy that goes with
// it), shown in a message box before it exits; a folder it cannot write, told in a notice.
inline constexpr char16_t kStartedFromZip[] =
    u"Ostrel を zip の中から起動しています。zip をフォルダに展開してから、展開した Ostrel.exe を起動してください。";
inline constexpr char16_t kFolderNotWritableTitle[] = u"Ostrel: フォルダ";
inline constexpr char16_t kFolderNotWritable[] =
    u"Ostrel.exe のフォルダに書き込めません。定型文の追加や設定の保存ができないため、書き込みのできるフォルダ(例: "
    u"ドキュメント)に移してください。";

// Usage: the record of what each user inserts (its file in the per-user folder), the grid's row
// of the snippets used most, and the settings window's items for both.
inline constexpr char16_t kUsageFile[] = u"usage.txt";
inline constexpr char16_t kUsageBadFile[] = u"usage.bad.txt";
inline constexpr char16_t kUsageNoticeTitle[] = u"Ostrel: よく使う定型文";
inline std::u16string UsageCannotSave(const std::u16string& reason)
{
    return u"よく使う定型文の記録を保存できません: " + reason;
}
inline constexpr char16_t kFrequentRow[] = u"よく使う";
inline constexpr char16_t kSettingsFrequent[] = u"よく使う定型文を分類の先頭に出す";
inline constexpr char16_t kSettingsClearUsage[] = u"使用履歴を消去";

// Shared libraries: a team's folders read beside the user's own, never written. A category of one
// is named after the shared folder; a category of a folder on the network is read in the
// background, the list saying so meanwhile (kSearchReading's text); roots that cannot be reached
// are told in one notice.
inline std::u16string SharedCategoryName(const std::u16string& shared, const std::u16string& category)
{
    return shared + u": " + category;
}
inline constexpr char16_t kListReading[] = u"読み込み中…";
inline constexpr char16_t kSharedNoticeTitle[] = u"Ostrel: 共有の定型文";
// One root and why, joined with the others' by "、" in one notice.
inline std::u16string SharedRootUnreadable(const std::u16string& path, const std::u16string& reason)
{
    return path + u": " + reason;
}
inline std::u16string SharedCannotRead(const std::u16string& roots)
{
    return u"共有の定型文を読めません: " + roots + u"。「再読込」でもう一度読みます。";
}
inline constexpr char16_t kSettingsShared[] = u"共有の定型文のフォルダ";
inline constexpr char16_t kSettingsAddShared[] = u"追加…";
inline constexpr char16_t kSettingsRemoveShared[] = u"削除";

}  // namespace ostrel::texts
