// The search: the index finds exactly the snippets whose folded text contains every folded term,
// narrowing agrees with finding afresh, and the fold is stable and, where it keeps the length,
// unit by unit.
#include "FuzzCheck.h"
#include "core/SearchIndex.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Lines of text: the first is the query, the others snippets. Each byte is that character,
    // except 0xFF, which makes the two bytes after it one UTF-16 unit (kana, marks, full width).
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else if (data[i] == 0xFF && i + 2 < size) {
            lines.back().push_back(static_cast<char16_t>((data[i + 1] << 8) | data[i + 2]));
            i += 2;
        } else {
            lines.back().push_back(data[i]);
        }
    }

    ostrel::SearchIndex index;
    std::vector<std::u16string> folded;
    for (size_t i = 1; i < lines.size(); ++i) {
        index.Add(static_cast<uint32_t>(i / 3), lines[i]);
        folded.push_back(ostrel::FoldForSearch(lines[i]));
        const std::u16string& f = folded.back();
        FUZZ_CHECK(ostrel::FoldForSearch(f) == f);
        if (f.size() == lines[i].size())
            for (size_t k = 0; k < f.size(); ++k) FUZZ_CHECK(f[k] == ostrel::search_detail::FoldUnit(lines[i][k]));
    }

    // The query, and the query with the first snippet's text typed after it.
    const ostrel::SearchQuery first(lines[0]);
    const ostrel::SearchQuery second(lines[0] + (lines.size() > 1 ? lines[1] : u"x"));
    std::vector<uint32_t> firstFound;
    for (const ostrel::SearchQuery* q : {&first, &second}) {
        std::vector<uint32_t> expected, found;
        for (size_t i = 0; i < folded.size(); ++i)
            if (std::all_of(q->Terms().begin(), q->Terms().end(), [&](const ostrel::SearchTerm& t) {
                    return folded[i].find(t.text) != std::u16string::npos;
                }))
                expected.push_back(static_cast<uint32_t>(i));
        index.Find(*q, found);
        FUZZ_CHECK(found == expected);
        for (size_t i = 0; i < index.Size(); ++i) {
            FUZZ_CHECK(index.Text(i) == lines[i + 1]);
            FUZZ_CHECK(index.Matches(i, *q) == std::binary_search(found.begin(), found.end(), i));
        }
        if (q == &first) {
            firstFound = found;
        } else if (second.Narrows(first)) {
            std::vector<uint32_t> narrowed;
            index.Narrow(second, firstFound, narrowed);
            FUZZ_CHECK(narrowed == found);
        }
    }
    return 0;
}
