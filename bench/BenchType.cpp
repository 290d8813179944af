// A snippet typed as characters (TypeText) into a visible edit, as a program that takes no paste
// gets it: the time from the call until the whole text is in the edit, and the characters a
// second, against the same text set with WM_SETTEXT and pasted with Ctrl+V in the same run. The
// edit lives on a thread of its own with its own message loop, as another program's would, and
// reads its input while the typing goes on. Also: the typing's own speed into a window that only
// counts its characters, and whether input sent faster than the target reads is all delivered.
// Needs a display; takes the foreground, the keyboard and the clipboard while it runs.
#include "Bench.h"
#include "TempTree.h"
#include "core/TypedKeys.h"
#include "platform/Clipboard.h"
#include "platform/Input.h"
#include "platform/TypeText.h"
#include "platform/Win.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using ostrel::win::InsertTarget;
using ostrel::win::TypeOutcome;
using ostrel::win::UniqueHandle;

namespace {

constexpr size_t kSnippetUnits = 1000;
constexpr DWORD kArrivalBoundMs = 20000;

// A 1,000-unit snippet as users keep them: a Japanese business mail of short lines, CR LF line
// ends, a surrogate pair (𠮷) and some ASCII.
std::u16string BusinessMail()
{
    const std::u16string lines[] = {
        u"株式会社オストレル 営業部 田中様\r\n",
        u"いつも大変お世話になっております。\r\n",
        u"ご依頼の件につきまして、資料を添付いたしますのでご確認ください。Ref: ABC-1234\r\n",
        u"\U00020BB7野様にもよろしくお伝えください。\r\n",
        u"何卒よろしくお願い申し上げます。\r\n",
    };
    std::u16string text;
    for (size_t i = 0;; ++i) {
        const std::u16string& line = lines[i % std::size(lines)];
        if (text.size() + line.size() > kSnippetUnits) break;
        text += line;
    }
    text.append(kSnippetUnits - text.size(), u'.');
    return text;
}

// A window of a thread of its own that takes typed text: a multi-line edit that scrolls (so that
// typing never stops at its visible area), or a window that only counts its WM_CHAR messages.
// Arrived() is signalled once it holds `expected` units.
class TypingTarget {
public:
    enum class Kind { Edit, Counter };

    explicit TypingTarget(Kind kind)
        : ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          arrived_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this, kind] { Run(kind); })
    {
        if (::WaitForSingleObject(ready_.get(), 10000) != WAIT_OBJECT_0 || !focus_)
            throw std::runtime_error("the target window was not made");
    }
    ~TypingTarget()
    {
        ::SetEvent(stop_.get());
        thread_.join();
    }
    TypingTarget(const TypingTarget&) = delete;
    TypingTarget& operator=(const TypingTarget&) = delete;

    InsertTarget target() const { return {top_, focus_}; }
    HANDLE Arrived() const { return arrived_.get(); }

    // Empties the window and brings it to the front; it then waits for `expected` units.
    void Reset(size_t expected)
    {
        ::SendMessageW(focus_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        count_ = 0;
        expected_ = expected;
        ::ResetEvent(arrived_.get());
        ::SetForegroundWindow(top_);
        for (int i = 0; i < 200 && ::GetForegroundWindow() != top_; ++i) ::Sleep(10);
        if (::GetForegroundWindow() != top_) throw std::runtime_error("the target did not come to the front");
    }

    // What the edit holds, or as many 'x' as the counter counted.
    std::u16string Text() const
    {
        if (!edit_) return std::u16string(count_.load(), u'x');
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(edit_)) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()))));
        return {text.begin(), text.end()};
    }

private:
    static LRESULT CALLBACK CounterProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
    {
        if (message == WM_CHAR) {
            auto* self = reinterpret_cast<TypingTarget*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
            if (self) ++self->count_;
            return 0;
        }
        return ::DefWindowProcW(window, message, wp, lp);
    }

    size_t Held() const { return edit_ ? static_cast<size_t>(::GetWindowTextLengthW(edit_)) : count_.load(); }

    void Run(Kind kind)
    {
        if (kind == Kind::Edit) {
            top_ = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"Typed here", WS_POPUP | WS_VISIBLE, 100, 100, 700, 500,
                                     nullptr, nullptr, nullptr, nullptr);
            edit_ = ::CreateWindowExW(0, L"EDIT", L"",
                                      WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 0, 0, 700,
                                      500, top_, nullptr, nullptr, nullptr);
            focus_ = edit_;
        } else {
            WNDCLASSW wc{};
            wc.lpfnWndProc = CounterProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"OstrelBenchCounter";
            ::RegisterClassW(&wc);
            top_ = ::CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Counted here", WS_POPUP | WS_VISIBLE, 100, 100,
                                     300, 200, nullptr, nullptr, wc.hInstance, nullptr);
            ::SetWindowLongPtrW(top_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            focus_ = top_;
        }
        ::SetForegroundWindow(top_);
        ::SetFocus(focus_);
        ::SetEvent(ready_.get());
        HANDLE stop = stop_.get();
        while (::MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
                if (expected_ && Held() >= expected_) ::SetEvent(arrived_.get());
            }
        }
        ::DestroyWindow(top_);
    }

    UniqueHandle ready_, arrived_, stop_;
    HWND top_ = nullptr, edit_ = nullptr, focus_ = nullptr;
    std::atomic<size_t> count_{0}, expected_{0};
    std::thread thread_;
};

// Seconds from the start of insert() until the target holds the text; the text checked after.
template <typename Insert>
double TimeArrival(TypingTarget& into, const std::u16string& text, const std::u16string& expected, Insert&& insert)
{
    into.Reset(expected.size());
    const double seconds = bench::Seconds([&] {
        insert();
        if (::WaitForSingleObject(into.Arrived(), kArrivalBoundMs) != WAIT_OBJECT_0)
            throw std::runtime_error("the text did not arrive within the bound");
    });
    if (into.Text() != expected) {
        char what[96];
        std::snprintf(what, sizeof what, "the window holds %zu units, not the %zu sent", into.Text().size(),
                      text.size());
        throw std::runtime_error(what);
    }
    return seconds;
}

void Type(const std::u16string& text, const InsertTarget& target)
{
    if (ostrel::win::TypeText(text, target) != TypeOutcome::Typed) throw std::runtime_error("TypeText did not type");
}

void ReportPair(const char* what, const char* baseline, const bench::Result& r, size_t units)
{
    std::printf("%-46s %12s\n", baseline, bench::FormatTime(r.baseline).c_str());
    std::printf("%-46s %12s   ratio %s   %.0f characters a second\n\n", what, bench::FormatTime(r.subject).c_str(),
                bench::FormatRatio(r).c_str(), static_cast<double>(units) / r.subject);
}

// Input sent in one call far faster than the target reads it: every character is delivered,
// or how many were.
void CheckUnpaced(const bench::Options& options)
{
    TypingTarget counter(TypingTarget::Kind::Counter);
    const size_t units = options.quick ? 2000 : ostrel::kMostTypedUnits;
    const std::u16string text(units, u'あ');
    const std::vector<ostrel::TypedKey> keys = ostrel::TypedKeystrokes(text, {});
    std::vector<INPUT> inputs(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wScan = keys[i].stroke.scan;
        inputs[i].ki.dwFlags = KEYEVENTF_UNICODE | (keys[i].stroke.up ? KEYEVENTF_KEYUP : 0);
    }
    counter.Reset(units);
    UINT taken = 0;
    const double seconds = bench::Seconds([&] {
        taken = ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        ::WaitForSingleObject(counter.Arrived(), kArrivalBoundMs);
    });
    std::printf("unpaced: %zu characters in one SendInput call (%u of %zu records taken): %zu arrived in %s\n\n", units,
                taken, inputs.size(), counter.Text().size(), bench::FormatTime(seconds).c_str());
}

int Run(const bench::Options& options)
{
    const int samples = options.samples;
    const std::u16string mail = BusinessMail();
    std::printf("snippet: %zu units in %zu lines, typed in %zu chunks of at most %zu units\n\n", mail.size(),
                static_cast<size_t>(std::count(mail.begin(), mail.end(), u'\n')), ostrel::TypedChunks(mail).size(),
                ostrel::kTypedChunkUnits);
    {
        TypingTarget edit(TypingTarget::Kind::Edit);
        const InsertTarget target = edit.target();
        const auto setText = [&] {
            return TimeArrival(edit, mail, mail, [&] {
                ::SendMessageW(target.focus, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ostrel::win::W(mail)));
            });
        };
        const auto paste = [&] {
            return TimeArrival(edit, mail, mail, [&] {
                ostrel::win::SetClipboardText(mail);
                if (!ostrel::win::SendPaste(ostrel::PasteChord::CtrlV, ::SendInput, target))
                    throw std::runtime_error("the paste's keys were not taken");
            });
        };
        const auto type = [&] { return TimeArrival(edit, mail, mail, [&] { Type(mail, target); }); };
        ReportPair("TypeText into the edit, until all is in", "WM_SETTEXT of the same text",
                   bench::ComparePaired(samples, setText, type), mail.size());
        ReportPair("TypeText into the edit, until all is in", "Ctrl+V of the same text (clipboard set)",
                   bench::ComparePaired(samples, paste, type), mail.size());
    }
    {
        // The typing's own speed: a window whose characters cost nothing to take.
        TypingTarget counter(TypingTarget::Kind::Counter);
        const InsertTarget target = counter.target();
        const std::u16string plain(kSnippetUnits, u'あ');
        const std::u16string counted(kSnippetUnits, u'x');
        const auto post = [&] {
            return TimeArrival(counter, plain, counted, [&] {
                for (char16_t c : plain) ::PostMessageW(target.focus, WM_CHAR, c, 1);
            });
        };
        const auto type = [&] { return TimeArrival(counter, plain, counted, [&] { Type(plain, target); }); };
        ReportPair("TypeText into a window that counts WM_CHAR", "the same WM_CHAR messages posted",
                   bench::ComparePaired(samples, post, type), plain.size());
    }
    CheckUnpaced(options);
    std::printf(
        "ratio: time until the text is in the window, typed / its baseline, median of the sample pairs\n"
        "(first and third quartile in brackets); characters a second of the typing\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseArgs(argc, argv);
    bench::PrintHeader("bench_type: a snippet typed as characters", options);
    return bench::ReportingErrors([&] { return Run(options); });
}
