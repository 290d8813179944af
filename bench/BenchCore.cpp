// Decoding snippet files: SnippetText against a plain widening copy of the same bytes into a
// UTF-16 string, the least any decoder has to do. Every category click decodes every file of
// the category again, so this is the per-byte cost of a click beyond the disk.
// Then the search over the whole library: building its index against decoding the same files,
// queries against a bare substring scan over the folded texts, and the index's memory.
#include "Bench.h"
#include "Corpus.h"
#include "core/SearchIndex.h"
#include "core/SearchSession.h"
#include "core/Usage.h"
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

// A library of 20,000 snippet files of 100 to 500 characters in 40 categories: a fifth English
// only, a fifth Japanese only, the rest Japanese with English between. Six of them (and no
// other) mention the user's guide, ご利用ガイド, for a query that matches a handful.
struct Library {
    std::vector<std::string> files;  // UTF-8, as read from disk
    std::vector<std::u16string> texts;
    std::vector<bench::Mix> mixes;
    size_t textBytes = 0;  // the texts' own size, UTF-16
};

constexpr size_t kSnippets = 20000;
constexpr size_t kCategories = 40;
constexpr size_t kGuides = 6;
constexpr size_t kHugeTextBytes = 10 * 1000 * 1000;  // UTF-16

Library MakeLibrary()
{
    Library lib;
    uint32_t state = 99;
    for (size_t i = 0; i < kSnippets; ++i) {
        state = state * 1103515245u + 12345u;
        const size_t chars = 100 + (state >> 8) % 401;
        const bench::Mix mix = i % 5 == 0 ? bench::Mix::Ascii : i % 5 == 1 ? bench::Mix::Japanese : bench::Mix::Mixed;
        // About as many bytes as the characters take in UTF-8.
        const size_t bytes = mix == bench::Mix::Ascii      ? chars
                             : mix == bench::Mix::Japanese ? chars * 3
                                                           : chars * 23 / 10;
        std::string file = bench::MakeSnippet(bytes, mix, static_cast<uint32_t>(i + 1));
        if (i % (kSnippets / kGuides) == kSnippets / kGuides / 2) file.insert(0, "ご利用ガイドをご覧ください。\r\n");
        lib.texts.push_back(ostrel::SnippetText(file));
        lib.textBytes += lib.texts.back().size() * sizeof(char16_t);
        lib.files.push_back(std::move(file));
        lib.mixes.push_back(mix);
    }
    return lib;
}

ostrel::SearchIndex BuildIndex(const Library& lib, bool (*take)(bench::Mix) = nullptr)
{
    ostrel::SearchIndex index;
    index.Reserve(lib.texts.size());
    for (size_t i = 0; i < lib.texts.size(); ++i)
        if (!take || take(lib.mixes[i])) index.Add(static_cast<uint32_t>(i * kCategories / kSnippets), lib.texts[i]);
    index.ShrinkToFit();
    return index;
}

// The search figures; false when the index does not find what a plain scan finds.
bool BenchSearch(const bench::Options& options)
{
    const Library lib = MakeLibrary();
    size_t units = 0;
    for (const auto& t : lib.texts) units += t.size();
    std::printf(
        "\nsearch: a library of %zu snippets (%zu categories), %.0f characters each on average, %.1f MiB of "
        "UTF-16 text\n",
        lib.texts.size(), kCategories, static_cast<double>(units) / static_cast<double>(lib.texts.size()),
        static_cast<double>(lib.textBytes) / (1024.0 * 1024.0));

    // The name last: its Japanese would upset the columns.
    auto print = [](const bench::Result& r, const char* name) {
        std::printf("%12s %12s   %-22s %s\n", bench::FormatTime(r.baseline).c_str(),
                    bench::FormatTime(r.subject).c_str(), bench::FormatRatio(r).c_str(), name);
    };
    std::printf("%12s %12s   %-22s %s\n", "baseline", "search", "ratio (quartiles)", "measured / baseline");
    const bench::Result build = bench::Compare(
        options,
        [&] {
            for (const std::string& f : lib.files) {
                std::u16string text = ostrel::SnippetText(f);
                bench::Keep(text);
            }
        },
        [&] {
            ostrel::SearchIndex index = BuildIndex(lib);
            bench::Keep(index);
        });
    print(build, "build the index / decode the files");
    // Any reader that keeps the library's texts pays for new memory, which the decode alone reuses.
    const bench::Result kept = bench::Compare(
        options,
        [&] {
            std::vector<std::u16string> texts;
            texts.reserve(lib.files.size());
            for (const std::string& f : lib.files) texts.push_back(ostrel::SnippetText(f));
            bench::Keep(texts);
        },
        [&] {
            ostrel::SearchIndex index = BuildIndex(lib);
            bench::Keep(index);
        });
    print(kept, "build the index / decode into kept strings");

    const ostrel::SearchIndex index = BuildIndex(lib);
    std::vector<std::u16string> folded;
    for (const auto& t : lib.texts) folded.push_back(ostrel::FoldForSearch(t));

    struct Query {
        const char* name;
        std::u16string_view box;
        size_t expected;  // 0: whatever the scan finds
    } queries[] = {
        {"query ｶﾞｲﾄﾞ (a handful)", u"ｶﾞｲﾄﾞ", kGuides},
        {"query ます (most)", u"ます", 0},
        {"query Thank (a fifth)", u"Thank", 0},
        {"query お (most, one unit)", u"お", 0},
    };
    bool ok = true;
    std::vector<uint32_t> results, scanned;
    for (const Query& q : queries) {
        const ostrel::SearchQuery query(q.box);
        const std::u16string term = query.Terms().front().text;
        // The baseline: each folded text searched for the folded term, as plainly as it gets.
        auto scan = [&] {
            scanned.clear();
            for (size_t i = 0; i < folded.size(); ++i)
                if (std::u16string_view(folded[i]).find(term) != std::u16string_view::npos)
                    scanned.push_back(static_cast<uint32_t>(i));
        };
        scan();
        index.Find(query, results);
        if (results != scanned || (q.expected && results.size() != q.expected)) {
            std::printf("%s: the index found %zu snippets, the scan %zu\n", q.name, results.size(), scanned.size());
            ok = false;
            continue;
        }
        const bench::Result r = bench::Compare(options, scan, [&] {
            const ostrel::SearchQuery typed(q.box);
            index.Find(typed, results);
        });
        char label[96];
        std::snprintf(label, sizeof label, "%s, %zu found / scan", q.name, results.size());
        print(r, label);
    }

    // The results ordered by match quality and usage, as the palette lists them (the session,
    // with kUsageLimit snippets of the library scored), against the query found alone.
    std::vector<double> scores(index.Size(), 0.0);
    for (size_t i = 0; i < scores.size(); i += scores.size() / ostrel::kUsageLimit) scores[i] = 1.0 + i % 7;
    for (const Query& q : {queries[1], queries[3], Query{"query ます お (most, two words)", u"ます お", 0}}) {
        ostrel::SearchSession session;
        session.SetScore([&](uint32_t i) { return scores[i]; });
        session.IndexArrived(index);
        const ostrel::SearchQuery query(q.box);
        const bench::Result r = bench::Compare(
            options, [&] { index.Find(ostrel::SearchQuery(q.box), results); },
            [&] {
                session.Typed(u"");
                bench::Keep(session.Typed(q.box));
            });
        char label[96];
        std::snprintf(label, sizeof label, "ranked %s / found alone (target 1.25x)", q.name);
        print(r, label);
    }

    // Typing one more character: the results of お narrowed to お世話 against finding it afresh.
    std::vector<uint32_t> previous, narrowed;
    index.Find(ostrel::SearchQuery(u"お"), previous);
    const ostrel::SearchQuery longer(u"お世話");
    const bench::Result narrow = bench::Compare(
        options, [&] { index.Find(longer, results); }, [&] { index.Narrow(longer, previous, narrowed); });
    ok = ok && narrowed == results;
    print(narrow, "narrow お -> お世話 / find お世話");

    std::printf("\nmemory of the index / the texts' own size (UTF-16):\n");
    struct Part {
        const char* name;
        bool (*take)(bench::Mix);
    } parts[] = {
        {"the library", nullptr},
        {"Japanese with English", [](bench::Mix m) { return m == bench::Mix::Mixed; }},
        {"English only", [](bench::Mix m) { return m == bench::Mix::Ascii; }},
        {"Japanese only", [](bench::Mix m) { return m == bench::Mix::Japanese; }},
    };
    for (const Part& part : parts) {
        const ostrel::SearchIndex partIndex = BuildIndex(lib, part.take);
        size_t bytes = 0;
        for (size_t i = 0; i < lib.texts.size(); ++i)
            if (!part.take || part.take(lib.mixes[i])) bytes += lib.texts[i].size() * sizeof(char16_t);
        std::printf("  %-24s %8.2f MiB / %6.2f MiB = %.2fx\n", part.name,
                    static_cast<double>(partIndex.MemoryBytes()) / (1024.0 * 1024.0),
                    static_cast<double>(bytes) / (1024.0 * 1024.0),
                    static_cast<double>(partIndex.MemoryBytes()) / static_cast<double>(bytes));
    }
    // One huge text that folds to itself, as a 10 MB file of hiragana gives: the index keeps the
    // text and nothing more for the search.
    std::u16string hiragana(kHugeTextBytes / sizeof(char16_t), u'\0');
    uint32_t state = 5;
    for (size_t i = 0; i < hiragana.size(); ++i) {
        state = state * 1103515245u + 12345u;
        hiragana[i] = (state >> 16) % 50 == 0 ? u'。' : static_cast<char16_t>(u'ぁ' + (state >> 8) % 83);
    }
    hiragana.replace(hiragana.size() / 2, 4, u"探しもの");  // found once: the rest has no kanji
    ostrel::SearchIndex huge;
    huge.Add(0, hiragana);
    std::vector<uint32_t> found;
    huge.Find(ostrel::SearchQuery(u"探しモノ"), found);
    if (found.size() != 1) {
        std::printf("the 10 MB hiragana text: found %zu times, not once\n", found.size());
        ok = false;
    }
    const size_t hugeBytes = hiragana.size() * sizeof(char16_t);
    std::printf("  %-24s %8.2f MiB / %6.2f MiB = %.2fx (target 1.6x)\n", "one 10 MB hiragana text",
                static_cast<double>(huge.MemoryBytes()) / (1024.0 * 1024.0),
                static_cast<double>(hugeBytes) / (1024.0 * 1024.0),
                static_cast<double>(huge.MemoryBytes()) / static_cast<double>(hugeBytes));
    std::printf("\nratios: time of the search's code / time of its baseline in the same run\n");
    return ok;
}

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
    if (!BenchSearch(options)) ++failures;
    return failures ? 1 : 0;
}
