// The library on disk, read as a category click and a reload read it: ReadSnippets over one
// category folder and ScanCategories over the template root, each against the bare system
// calls that any reader of the same files and folders has to make. The folders are made in the
// temporary folder and removed at the end.
#include "Bench.h"
#include "Corpus.h"
#include "TempTree.h"
#include "platform/Library.h"
#include "platform/Win.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using bench::SystemError;
using ostrel::win::UniqueFileHandle;
using ostrel::win::UniqueFindHandle;
using ostrel::win::W;

namespace {

constexpr int kSnippetFiles = 100;
constexpr size_t kSnippetBytes = 1024;
constexpr int kCategoryFolders = 50;

// Three digits with leading zeros.
std::u16string Number(int i)
{
    return {static_cast<char16_t>(u'0' + i / 100 % 10), static_cast<char16_t>(u'0' + i / 10 % 10),
            static_cast<char16_t>(u'0' + i % 10)};
}

// The baseline of ReadSnippets: open, read whole and close each of the files, by names known in
// advance. No search, no ordering, no decoding.
size_t ReadRaw(const std::vector<std::u16string>& paths, std::vector<char>& buffer)
{
    size_t total = 0;
    for (const auto& path : paths) {
        UniqueFileHandle file(::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) throw SystemError("CreateFileW", path);
        DWORD got = 0;
        while (::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
            total += got;
    }
    return total;
}

// The baseline of ScanCategories: one directory search over the root, counting the folders.
size_t ListFolders(const std::u16string& root)
{
    WIN32_FIND_DATAW fd;
    UniqueFindHandle find(::FindFirstFileW(W(root + u"*"), &fd));
    if (!find) return 0;
    size_t folders = 0;
    do {
        const bool dots = fd.cFileName[0] == L'.' &&
                          (fd.cFileName[1] == L'\0' || (fd.cFileName[1] == L'.' && fd.cFileName[2] == L'\0'));
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !dots) ++folders;
    } while (::FindNextFileW(find.get(), &fd));
    return folders;
}

void Report(const char* what, const char* baseline, const bench::Result& r)
{
    std::printf("%-42s %12s\n", baseline, bench::FormatTime(r.baseline).c_str());
    std::printf("%-42s %12s   ratio %s\n\n", what, bench::FormatTime(r.subject).c_str(), bench::FormatRatio(r).c_str());
}

int Run(const bench::Options& options)
{
    bench::TempTree tree(bench::TempTree::InTemp(u"ostrel-bench"));

    // One category folder of snippet files, as a user's "Templates\01_挨拶\" would hold them.
    const std::u16string category = tree.Root() + u"01_挨拶\\";
    tree.MakeFolder(category);
    std::vector<std::u16string> paths;
    size_t fileBytes = 0;
    for (int i = 0; i < kSnippetFiles; ++i) {
        const std::string bytes = bench::MakeSnippet(kSnippetBytes, bench::Mix::Mixed, static_cast<uint32_t>(i + 1));
        paths.push_back(category + u"定型文_" + Number(i) + u".txt");
        tree.WriteFile(paths.back(), bytes);
        fileBytes += bytes.size();
    }

    // A template root of category folders with order prefixes, made in an order other than the
    // sorted one so that the ordering has work to do.
    const std::u16string root = tree.Root() + u"Templates\\";
    tree.MakeFolder(root);
    for (int i = 0; i < kCategoryFolders; ++i) {
        const int k = (i * 17) % kCategoryFolders;
        tree.MakeFolder(root + Number(k) + u"_分類" + Number(k) + u"\\");
    }

    // What is measured has to be what was asked for, or the figures time something else.
    size_t texts = 0;
    ostrel::win::ReadSnippets(category, [&](std::u16string&&, const std::u16string&) { ++texts; });
    const size_t categories = ostrel::win::ScanCategories(root).size();
    if (texts != kSnippetFiles || categories != kCategoryFolders || ListFolders(root) != kCategoryFolders) {
        std::printf("the sample library reads back wrong: %zu snippets, %zu categories\n", texts, categories);
        return 1;
    }

    std::printf("category folder: %d files, %zu bytes in all\n", kSnippetFiles, fileBytes);
    std::vector<char> buffer(64 * 1024);
    Report("ReadSnippets (search, order, read, decode)", "CreateFileW + ReadFile of each file",
           bench::Compare(
               options, [&] { bench::Keep(ReadRaw(paths, buffer)); },
               [&] {
                   size_t units = 0;
                   ostrel::win::ReadSnippets(
                       category, [&](std::u16string&& text, const std::u16string&) { units += text.size(); });
                   bench::Keep(units);
               }));

    std::printf("template root: %d category folders\n", kCategoryFolders);
    Report(
        "ScanCategories (search, filter, order)", "FindFirstFileW/FindNextFileW loop",
        bench::Compare(
            options, [&] { bench::Keep(ListFolders(root)); }, [&] { bench::Keep(ostrel::win::ScanCategories(root)); }));

    std::printf(
        "ratio: time per call of the library operation / time per call of its baseline, median of the\n"
        "sample pairs (first and third quartile in brackets)\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseArgs(argc, argv);
    bench::PrintHeader("bench_win: the template library on disk", options);
    return bench::ReportingErrors([&] { return Run(options); });
}
