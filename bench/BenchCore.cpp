// Decoding snippet files: SnippetText against a plain widening copy of the same bytes into a
// UTF-16 string, the least any decoder has to do. Every category click decodes every file of
// the category again, so this is the per-byte cost of a click beyond the disk.
#include "Bench.h"
#include "Corpus.h"
#include "core/Utf8.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The baseline: one UTF-16 unit per byte, no checks, the string sized at once.
std::u16string WidenBytes(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

struct Case {
    const char* name;
    size_t bytes;
    bench::Mix mix;
    bool bom;
};

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseArgs(argc, argv);
    bench::PrintHeader("bench_core: SnippetText against a widening byte copy", options);

    const Case cases[] = {
        {"mixed", 200, bench::Mix::Mixed, false},        {"mixed", 1024, bench::Mix::Mixed, false},
        {"mixed + BOM", 4096, bench::Mix::Mixed, true},  {"mixed", 16 * 1024, bench::Mix::Mixed, false},
        {"mixed", 64 * 1024, bench::Mix::Mixed, false},  {"ASCII", 4096, bench::Mix::Ascii, false},
        {"Japanese", 4096, bench::Mix::Japanese, false}, {"Japanese", 64 * 1024, bench::Mix::Japanese, false},
    };

    std::printf("%-12s %8s %10s %17s   %s\n", "snippet", "size", "copy MB/s", "SnippetText MB/s", "ratio (quartiles)");
    int failures = 0;
    for (const Case& c : cases) {
        std::string bytes = (c.bom ? "\xEF\xBB\xBF" : "") + bench::MakeSnippet(c.bytes, c.mix, 7);
        // The measured text must decode, or the figures would time the error path.
        const std::u16string text = ostrel::SnippetText(bytes);
        if (text.empty() || text.back() == u'\n') {
            std::printf("%-12s: the sample did not decode as expected\n", c.name);
            ++failures;
            continue;
        }
        const bench::Result r = bench::Compare(
            options,
            [&] {
                std::u16string copy = WidenBytes(bytes);
                bench::Keep(copy);
            },
            [&] {
                std::u16string decoded = ostrel::SnippetText(bytes);
                bench::Keep(decoded);
            });
        const double mb = static_cast<double>(bytes.size()) / 1e6;
        std::printf("%-12s %8s %10.0f %17.0f   %s\n", c.name, bench::FormatSize(c.bytes).c_str(), mb / r.baseline,
                    mb / r.subject, bench::FormatRatio(r).c_str());
    }
    std::printf("\nratio: time of SnippetText / time of the copy for the same bytes (1.00x = as fast as a copy)\n");
    return failures ? 1 : 0;
}
