// The insert's part on the clipboard with the user's clipboard given back ([Insert]
// RestoreClipboard=1), for a previous clipboard of 12 MB (a text and an image) whose owner renders
// each format only when asked: the keeper's offer is the whole stretch in which the GUI thread
// answers no input, timed against the same insert without the clipboard given back (the text put on
// the clipboard as SetClipboardText puts it) and, for scale, the copy waited for whole, with no
// budget, as a copy on the GUI thread would wait. The owner is a window on a thread of its own.
//
//   A. the owner renders at once: the copy is made within the budget and the content kept;
//   B. the owner renders each format 300 ms after it is asked, 600 ms for the two: the copy is
//      given up after the budget, during the image's render, and the offer goes on once the copy's
//      thread has let the clipboard go, when that render is over;
//   C. the same with a second a format: the offer waits for the text's render.
//
// No budget cuts a render short: the copy's thread holds the clipboard open until the render under
// way is over, and the offer opens it only then (within the clipboard's retry of about a second).
// The GUI thread's longest stretch is therefore the budget or the end of that render, whichever
// comes later, and the report says so beside the target (the budget and 50 ms).
//
// Options: --quick (one sample a side: a smoke run).
#include "Bench.h"
#include "core/ClipboardKeep.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardCopy.h"
#include "platform/ClipboardKeeper.h"
#include "platform/Win.h"
#include "support/win/LateClipboardOwner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using ostrel::test::OfferedFormat;

namespace {

constexpr size_t kTextUnits = 3'000'000;                 // 6 MB of text
constexpr LONG kImageWidth = 1000, kImageHeight = 1500;  // 6 MB of 32-bit pixels
const std::u16string kSnippet = u"定型文 snippet";
// Marked as an insert marks a snippet for an ordinary window.
const ostrel::SnippetMarks kMarks = ostrel::MarksForSnippet(true, false);

// The previous clipboard: the text and the image, as the owner gives them.
std::vector<OfferedFormat> PreviousClipboard()
{
    std::u16string text(kTextUnits, u'表');
    for (size_t i = 0; i < text.size(); i += 64) text[i] = u'\n';
    return {{CF_UNICODETEXT, ostrel::test::UnicodeTextBytes(text)},
            {CF_DIB, ostrel::test::DibBytes(kImageWidth, kImageHeight)}};
}

struct Sample {
    double seconds = 0;
    bool kept = false;
};

// One insert's clipboard part, timed, the previous clipboard put there first by an owner that
// renders each format renderMs after it is asked.
template <typename Insert>
Sample Timed(const std::vector<OfferedFormat>& previous, DWORD renderMs, Insert&& insert)
{
    ostrel::test::LateClipboardOwner owner(previous, renderMs);
    if (!owner.offered()) throw std::runtime_error("the previous clipboard could not be put there");
    Sample sample;
    sample.seconds = bench::Seconds([&] { sample.kept = insert(); });
    // The snippet is there (also once the copy's thread let the clipboard go).
    if (ostrel::win::ReadClipboardText() != kSnippet) throw std::runtime_error("the snippet is not on the clipboard");
    return sample;
}

struct Figure {
    const char* what;
    DWORD renderMs;
};

void Report(const char* side, const std::vector<Sample>& samples)
{
    std::vector<double> seconds;
    int kept = 0;
    for (const Sample& s : samples) {
        seconds.push_back(s.seconds);
        kept += s.kept;
    }
    std::printf("  %-58s %10s  (kept in %d of %zu)\n", side, bench::FormatTime(bench::Median(seconds)).c_str(), kept,
                samples.size());
}

int Run(const bench::Options& options)
{
    const std::vector<OfferedFormat> previous = PreviousClipboard();
    size_t bytes = 0;
    for (const auto& [format, data] : previous) bytes += data.size();
    std::printf("previous clipboard: a text and an image, %zu bytes in all; budget %u ms, target %u ms\n\n", bytes,
                ostrel::kClipboardCopyBudgetMs, ostrel::kClipboardCopyBudgetMs + 50);
    ostrel::win::ClipboardKeeper keeper(300);
    if (!keeper.Hwnd()) throw std::runtime_error("the keeper has no window");

    const int samples = options.quick ? 1 : 5;
    for (const Figure& figure : {Figure{"A. the owner renders at once", 0},
                                 Figure{"B. the owner renders each format 300 ms after it is asked", 300},
                                 Figure{"C. the owner renders each format 1 s after it is asked", 1000}}) {
        std::printf("%s\n", figure.what);
        std::vector<Sample> off, on, whole;
        // The sides take turns, so that a slow spell of the machine falls on each.
        for (int i = 0; i < samples; ++i) {
            off.push_back(Timed(previous, figure.renderMs, [] {
                ostrel::win::SetClipboardText(kSnippet, kMarks);
                return false;
            }));
            on.push_back(Timed(previous, figure.renderMs, [&] {
                const bool kept = keeper.Offer(kSnippet, kMarks, {});
                keeper.InsertEnded(ostrel::InsertNotice::KeysNotSent);  // the snippet stays, for real
                return kept;
            }));
            whole.push_back(Timed(previous, figure.renderMs, [] {
                const ostrel::win::ClipboardCopy copy = ostrel::win::CopyClipboardWithin(INFINITE);
                ostrel::win::SetClipboardText(kSnippet, kMarks);
                return copy.outcome() == ostrel::win::ClipboardCopy::Outcome::Copied;
            }));
        }
        Report("without the clipboard given back (baseline)", off);
        Report("with it: the keeper's offer", on);
        Report("for scale: the copy waited for whole, then the text put there", whole);
        double longest = 0;
        for (const Sample& s : on) longest = std::max(longest, s.seconds);
        std::printf("  the keeper's offer at its longest %s: %s\n\n", bench::FormatTime(longest).c_str(),
                    longest * 1000 <= ostrel::kClipboardCopyBudgetMs + 50 ? "within the target" : "over the target");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseArgs(argc, argv);
    bench::PrintHeader("bench_clipboard: an insert with the user's clipboard given back, its owner slow", options);
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
