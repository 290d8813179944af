#pragma once
// Searching the whole snippet library: the query typed into the search box (SearchQuery) and the
// library's texts in the form the search reads them (SearchIndex).
//
// A snippet matches a query when its text contains every term of the query, both folded as
// SearchFold.h describes (case, width, hiragana and katakana, composed and decomposed kana alike).
// Results are snippet numbers in the index's order: the library's order, category by category.
//
// The index is built by one thread (typically a worker reading the library) and can then be moved
// whole to another; it holds no state shared with anything else, and its const members may be
// called from several threads at once.
#include "core/SearchFold.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// One term of a query: its folded text, and the fingerprint of each of its units (see
// SearchIndex), with which the index looks for it.
struct SearchTerm {
    std::u16string text;
    std::string fingerprint;
};

// The search box's text as terms: split at spaces (U+0020) and ideographic spaces (U+3000),
// each term folded, empty ones dropped, and a term dropped that another term of the query
// contains (so "東京 東京都" is the one term 東京都, which asks the same). The longest terms come
// first, since they rule most snippets out at the fewest places.
//
// For the order of the results (SearchIndex::Tier) the query also keeps its first word as typed
// and its words joined by single spaces, both folded.
class SearchQuery {
public:
    SearchQuery() = default;
    // Fold with the same normaliser the index was built with.
    explicit SearchQuery(std::u16string_view boxText, SearchNormalizer normalize = nullptr);

    // No terms: the box holds nothing but spaces. Such a query filters nothing.
    bool Empty() const noexcept { return terms_.empty(); }
    const std::vector<SearchTerm>& Terms() const noexcept { return terms_; }

    // Whether every snippet that matches this query matches previous too: each term of previous
    // lies inside some term of this one. Then SearchIndex::Narrow may start from previous's
    // results. True when previous is empty.
    bool Narrows(const SearchQuery& previous) const noexcept;

    // The first word in the box (empty for an empty query), and all its words joined by single
    // spaces, folded.
    const SearchTerm& FirstWord() const noexcept { return firstWord_; }
    const SearchTerm& Phrase() const noexcept { return phrase_; }
    // Whether both ask for the same snippets in the same order: the same terms, first word and phrase.
    bool SameAs(const SearchQuery& other) const noexcept;

private:
    std::vector<SearchTerm> terms_;
    SearchTerm firstWord_;
    SearchTerm phrase_;
};

// How well a snippet that matches a query matches it, best first.
enum class SearchTier : uint8_t {
    LineStart = 1,  // the query's first word begins the text or one of its lines (blanks before it skipped)
    Phrase = 2,     // the whole phrase occurs as it is
    Scattered = 3,  // the words occur apart
};

class SearchIndex {
public:
    // normalize: see SearchFold.h; queries for this index are to be made with the same one.
    explicit SearchIndex(SearchNormalizer normalize = nullptr) noexcept : normalize_(normalize) {}
    SearchIndex(SearchIndex&& other) noexcept = default;
    SearchIndex& operator=(SearchIndex&& other) noexcept = default;
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    SearchNormalizer Normalizer() const noexcept { return normalize_; }

    // Room for count more snippets in the table of entries (not for the texts themselves).
    void Reserve(size_t count);
    // Appends a snippet of the category: a copy of text and its folded form. On failure (out of
    // memory, the normaliser throwing) the index is as it was. Throws std::length_error beyond
    // 16,384 blocks of storage (8 GiB of text) or a text of 2^30 units.
    void Add(uint32_t category, std::u16string_view text);
    // Gives back the room kept for further snippets; call when the last one is added.
    void ShrinkToFit() noexcept;

    size_t Size() const noexcept { return entries_.size(); }
    // The snippet's text as it was added. index < Size(); valid while the index lives (moves included).
    std::u16string_view Text(size_t index) const noexcept;
    uint32_t Category(size_t index) const noexcept;

    // Whether the snippet at index contains every term of query.
    bool Matches(size_t index, const SearchQuery& query) const noexcept;
    // How well the snippet at index, which matches query, matches it: a line begins where the
    // text begins and after each LF (so after a CR LF too); the blanks skipped are the space, the
    // tab and U+3000. Reads the text's units only there and folds only those it compares.
    // lineHeads, when given, is LineHeads(index): where it shows that no line begins with the
    // first word's first unit, the text is not read for it. Without phrase, the phrase is not
    // looked for: a match that begins no line is Scattered (for a caller that has enough of both).
    SearchTier Tier(size_t index, const SearchQuery& query, uint64_t lineHeads = kAnyLineHeads,
                    bool phrase = true) const noexcept;
    // The units that begin the snippet's text or its lines (blanks skipped), folded, as a set of
    // bits: unit % 63 for each, and the top bit always, so that 0 can stand for "not known yet" in
    // a table of them. Costs a reading of the text; a caller that asks for tiers often keeps them.
    uint64_t LineHeads(size_t index) const noexcept;
    static constexpr uint64_t kAnyLineHeads = ~uint64_t{0};
    // Every snippet that matches query, in index order, into results (cleared first). An empty
    // query matches every snippet.
    void Find(const SearchQuery& query, std::vector<uint32_t>& results) const;
    // The snippets of previous (results of an earlier query, in index order) that match query,
    // into results (cleared first; it may not be previous). Gives what Find gives when
    // query.Narrows(that earlier query).
    void Narrow(const SearchQuery& query, const std::vector<uint32_t>& previous, std::vector<uint32_t>& results) const;

    // The bytes the index holds: its storage blocks and its tables.
    size_t MemoryBytes() const noexcept;

private:
    // Many texts packed into a few large blocks, each text addressed by 32 bits: the block
    // (at >> kOffsetBits) and the unit in it (the rest). A block of kBlockUnits units holds many
    // texts; one that needs more than a quarter of that gets a block of its own, exactly as long
    // (its unit part is 0). ShrinkToFit trims the block that takes small texts to what it holds,
    // so that a small library takes little more than its texts. Moving the arena moves its
    // blocks, which stay where they are.
    class Arena {
    public:
        Arena() = default;
        Arena(Arena&& other) noexcept;
        Arena& operator=(Arena&& other) noexcept;

        // Room for `units` units, to be written and then taken with Commit, or given back with
        // Abandon, before the next Room. May throw; the arena then holds what it held. Until
        // Commit the arena is as it was: a block the room needed is the room's alone.
        char16_t* Room(size_t units);
        // Takes the first `used` units (<= those asked) of the last Room; returns their address.
        uint32_t Commit(size_t used) noexcept;
        // Gives back the last Room, untaken: the arena holds what it held before it.
        void Abandon() noexcept { room_ = {}; }
        const char16_t* Units(uint32_t at) const noexcept
        {
            return blocks_[at >> kOffsetBits].units.get() + (at & (kBlockUnits - 1));
        }
        // Gives back the unused end of the block that takes small texts, and of the table of blocks.
        void ShrinkToFit() noexcept;
        size_t MemoryBytes() const noexcept;

    private:
        static constexpr unsigned kOffsetBits = 18;
        static constexpr size_t kBlockUnits = size_t{1} << kOffsetBits;
        static constexpr size_t kMaxBlocks = size_t{1} << (32 - kOffsetBits);

        struct FreeBlock {
            void operator()(char16_t* p) const noexcept;
        };
        using Units_ = std::unique_ptr<char16_t, FreeBlock>;
        struct Block {
            Units_ units;
            size_t size = 0;  // units allocated
        };
        static Units_ Allocate(size_t units);
        // Shrinks the block to `units` units (at least one, so that an empty text's address lies
        // in it); should the system refuse, it stays as long as it was.
        static void Resize(Block& block, size_t units) noexcept;
        // Gives back the unused end of the block that takes small texts; the next one takes them.
        void TrimShared() noexcept;

        std::vector<Block> blocks_;
        Block room_;               // a new block for the last Room, until Commit or Abandon
        bool roomShared_ = false;  // room_ is to be the next shared block (else a text's own)
        size_t shared_ = 0;        // the block that takes small texts, when hasShared_
        size_t sharedUsed_ = 0;    // units of it in use
        bool hasShared_ = false;
    };

    // A snippet: its text (length units at textAt in texts_), and what the search reads, as the
    // kind says:
    //   kSame        nothing more (searchAt is 0 and unused): the text is its own folded form;
    //   kFingerprint at searchAt in prints_, one byte a unit (half as many units): the fingerprint
    //                of each unit of the folded form, which is as long as the text. A place
    //                where a term's fingerprints occur is confirmed by folding the text's units
    //                there, so the folded form itself need not be kept;
    //   kFolded      at searchAt in prints_, the folded form itself (foldLength units): folding
    //                changed the length (kana marks composed), or the normaliser made it.
    // The search reads prints_ from end to end, and texts_ only at the few places it confirms
    // and for the texts that fold to themselves.
    struct Entry {
        uint32_t textAt;
        uint32_t length;
        uint32_t searchAt;
        uint32_t fold;  // kind in the top two bits, foldLength (kFolded) below
    };
    enum Kind : uint32_t { kSame = 0, kFingerprint = 1, kFolded = 2 };
    static constexpr unsigned kKindShift = 30;
    static constexpr uint32_t kFoldLengthMask = (1u << kKindShift) - 1;

    struct CategoryRun {
        uint32_t first;  // the index of its first snippet
        uint32_t category;
    };

    bool EntryMatches(const Entry& e, const SearchQuery& query) const noexcept;
    bool EntryContains(const Entry& e, const SearchTerm& term) const noexcept;
    // Calls visit(folded units, count, fold) with the units that hold e's folded form, one for one
    // after fold (the text's own for a fingerprinted one), returning what it returns.
    template <typename Visit>
    bool VisitFolded(const Entry& e, Visit&& visit) const noexcept;

    SearchNormalizer normalize_ = nullptr;
    Arena texts_;
    Arena prints_;
    std::vector<Entry> entries_;
    std::vector<CategoryRun> runs_;
};

}  // namespace ostrel
