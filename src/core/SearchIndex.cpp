#include "core/SearchIndex.h"

#include "core/Blanks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define OSTREL_SEARCH_SSE2 1
#endif

namespace ostrel {

namespace {

// The fingerprint of a folded unit: one byte, spread so that the units a text uses most seldom
// share one (a multiplication in 16 bits, which the processor does for eight units at once).
inline unsigned char Fingerprint(char16_t c)
{
    return static_cast<unsigned char>(static_cast<uint16_t>(c * 0x9E37u) >> 8);
}

// Replaces the n folded units at units with their fingerprints, one byte each, from the start.
void PutFingerprints(char16_t* units, size_t n)
{
    auto* prints = reinterpret_cast<unsigned char*>(units);
    constexpr size_t kChunk = 64;
    for (size_t i = 0; i < n; i += kChunk) {
        // Byte i lies in unit i / 2: each chunk reads all its units before it writes over them.
        const size_t k = std::min(kChunk, n - i);
        unsigned char chunk[kChunk];
        for (size_t j = 0; j < k; ++j) chunk[j] = Fingerprint(units[i + j]);
        std::memcpy(prints + i, chunk, k);
    }
}

std::string Fingerprints(std::u16string_view folded)
{
    std::string out(folded.size(), '\0');
    for (size_t i = 0; i < folded.size(); ++i) out[i] = static_cast<char>(Fingerprint(folded[i]));
    return out;
}

#ifdef OSTREL_SEARCH_SSE2
// Sixteen bytes with u in every unit.
template <typename T>
__m128i Splat(T u)
{
    if constexpr (sizeof(T) == 1)
        return _mm_set1_epi8(static_cast<char>(u));
    else
        return _mm_set1_epi16(static_cast<short>(u));
}

// Each unit all ones where a and b hold the same, else zero.
template <typename T>
__m128i Equal(__m128i a, __m128i b)
{
    if constexpr (sizeof(T) == 1)
        return _mm_cmpeq_epi8(a, b);
    else
        return _mm_cmpeq_epi16(a, b);
}
#endif

// Calls confirm(p) for each place p of s[0, n) where a term of m units (1 <= m <= n) could begin:
// s[p] == first and s[p + m - 1] == last, in order, until confirm returns true; returns whether
// one did. Sixteen bytes at a time are compared where the processor can, which rules out most
// places at once whatever the term.
template <typename T, typename Confirm>
bool FindCandidates(const T* s, size_t n, size_t m, T first, T last, Confirm&& confirm)
{
    size_t p = 0;
#ifdef OSTREL_SEARCH_SSE2
    constexpr size_t kStep = 16 / sizeof(T);
    const __m128i f = Splat(first);
    const __m128i l = Splat(last);
    for (; p + m - 1 + kStep <= n; p += kStep) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + m - 1));
        // One bit a byte: for units of two bytes, both bits of a unit are set together.
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(Equal<T>(a, f), Equal<T>(b, l))));
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(std::countr_zero(mask));
            if (confirm(p + bit / sizeof(T))) return true;
            mask &= ~((sizeof(T) == 1 ? 1u : 3u) << bit);
        }
    }
#endif
    for (; p + m <= n; ++p)
        if (s[p] == first && s[p + m - 1] == last && confirm(p)) return true;
    return false;
}

// Whether the folded text (units) contains the term.
bool ContainsFolded(const char16_t* s, size_t n, const SearchTerm& term)
{
    const std::u16string& t = term.text;
    const size_t m = t.size();
    if (m > n) return false;
    return FindCandidates(s, n, m, t[0], t[m - 1], [&](size_t p) {
        return m <= 2 || std::memcmp(s + p + 1, t.data() + 1, (m - 2) * sizeof(char16_t)) == 0;
    });
}

// Whether the text whose folded form has the fingerprints prints (one a unit of text) contains
// the term: the fingerprints find the places, folding text's units there confirms them.
bool ContainsByFingerprint(const char16_t* text, const unsigned char* prints, size_t n, const SearchTerm& term)
{
    const std::u16string& t = term.text;
    const auto* tp = reinterpret_cast<const unsigned char*>(term.fingerprint.data());
    const size_t m = t.size();
    if (m > n) return false;
    return FindCandidates(prints, n, m, tp[0], tp[m - 1], [&](size_t p) {
        if (m > 2 && std::memcmp(prints + p + 1, tp + 1, m - 2) != 0) return false;
        for (size_t j = 0; j < m; ++j)
            if (search_detail::FoldUnit(text[p + j]) != t[j]) return false;
        return true;
    });
}

// Calls head(p) for the start of s[0, n) and of each line of it (after a LF), blanks skipped,
// until it returns true; returns whether one did. The blanks and the LF are the same units before
// the fold and after it.
template <typename Head>
bool ForEachLineHead(const char16_t* s, size_t n, Head&& head)
{
    const auto skip = [&](size_t p) {
        while (p < n && IsBlank(s[p])) ++p;
        return head(p);
    };
    if (skip(0)) return true;
    return n > 0 && FindCandidates(s, n, 1, u'\n', u'\n', [&](size_t p) { return skip(p + 1); });
}

inline uint64_t HeadBit(char16_t folded)
{
    return uint64_t{1} << (folded % 63);
}

}  // namespace

// --- SearchQuery ---

SearchQuery::SearchQuery(std::u16string_view boxText, SearchNormalizer normalize)
{
    const std::u16string folded = FoldForSearch(boxText, normalize);  // U+3000 is a space now
    std::vector<std::u16string_view> words;
    for (size_t i = 0; i < folded.size();) {
        const size_t end = std::min(folded.find(u' ', i), folded.size());
        if (end > i) words.push_back(std::u16string_view(folded).substr(i, end - i));
        i = end + 1;
    }
    if (!words.empty()) firstWord_ = {std::u16string(words.front()), Fingerprints(words.front())};
    for (std::u16string_view w : words) {
        if (!phrase_.text.empty()) phrase_.text.push_back(u' ');
        phrase_.text.append(w);
    }
    phrase_.fingerprint = Fingerprints(phrase_.text);
    std::stable_sort(words.begin(), words.end(), [](auto a, auto b) { return a.size() > b.size(); });
    for (std::u16string_view w : words) {
        const bool inside = std::any_of(terms_.begin(), terms_.end(),
                                        [&](const SearchTerm& t) { return t.text.find(w) != std::u16string::npos; });
        if (!inside) terms_.push_back({std::u16string(w), Fingerprints(w)});
    }
}

bool SearchQuery::Narrows(const SearchQuery& previous) const noexcept
{
    return std::all_of(previous.terms_.begin(), previous.terms_.end(), [&](const SearchTerm& p) {
        return std::any_of(terms_.begin(), terms_.end(),
                           [&](const SearchTerm& t) { return t.text.find(p.text) != std::u16string::npos; });
    });
}

bool SearchQuery::SameAs(const SearchQuery& other) const noexcept
{
    // The phrase holds every word in its order, and the terms are made of the words.
    return phrase_.text == other.phrase_.text;
}

// --- SearchIndex::Arena ---

void SearchIndex::Arena::FreeBlock::operator()(char16_t* p) const noexcept
{
    std::free(p);
}

SearchIndex::Arena::Arena(Arena&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})),
      shared_(std::exchange(other.shared_, 0)),
      sharedUsed_(std::exchange(other.sharedUsed_, 0)),
      hasShared_(std::exchange(other.hasShared_, false))
{
}

SearchIndex::Arena& SearchIndex::Arena::operator=(Arena&& other) noexcept
{
    if (this != &other) {
        blocks_ = std::exchange(other.blocks_, {});
        room_ = {};
        shared_ = std::exchange(other.shared_, 0);
        sharedUsed_ = std::exchange(other.sharedUsed_, 0);
        hasShared_ = std::exchange(other.hasShared_, false);
    }
    return *this;
}

SearchIndex::Arena::Units_ SearchIndex::Arena::Allocate(size_t units)
{
    Units_ block(static_cast<char16_t*>(std::malloc(std::max<size_t>(units, 1) * sizeof(char16_t))));
    if (!block) throw std::bad_alloc();
    return block;
}

void SearchIndex::Arena::Resize(Block& block, size_t units) noexcept
{
    units = std::max<size_t>(units, 1);
    if (units >= block.size) return;
    if (void* p = std::realloc(block.units.get(), units * sizeof(char16_t))) {
        (void)block.units.release();
        block.units.reset(static_cast<char16_t*>(p));
        block.size = units;
    }
}

char16_t* SearchIndex::Arena::Room(size_t units)
{
    Abandon();  // an earlier Room's, not taken
    const bool small = units <= kBlockUnits / 4;
    // A full shared block is left even for an empty text, whose address must lie inside a block.
    if (small && hasShared_ && sharedUsed_ + units <= blocks_[shared_].size && sharedUsed_ < kBlockUnits)
        return blocks_[shared_].units.get() + sharedUsed_;
    if (blocks_.size() >= kMaxBlocks) throw std::length_error("search index: too much text");
    blocks_.reserve(blocks_.size() + 1);  // for Commit, which cannot fail
    const size_t size = small ? kBlockUnits : units;
    room_ = {Allocate(size), size};
    roomShared_ = small;
    return room_.units.get();
}

uint32_t SearchIndex::Arena::Commit(size_t used) noexcept
{
    if (!room_.units) {
        const auto at = static_cast<uint32_t>(shared_ << kOffsetBits | sharedUsed_);
        sharedUsed_ += used;
        return at;
    }
    if (roomShared_) {
        TrimShared();
        shared_ = blocks_.size();
        sharedUsed_ = used;
        hasShared_ = true;
    } else {
        Resize(room_, used);
    }
    blocks_.push_back(std::move(room_));
    room_ = {};
    return static_cast<uint32_t>((blocks_.size() - 1) << kOffsetBits);
}

void SearchIndex::Arena::TrimShared() noexcept
{
    if (hasShared_) Resize(blocks_[shared_], sharedUsed_);
    hasShared_ = false;
}

void SearchIndex::Arena::ShrinkToFit() noexcept
{
    TrimShared();
    try {
        blocks_.shrink_to_fit();
    } catch (...) {
        // The room stays.
    }
}

size_t SearchIndex::Arena::MemoryBytes() const noexcept
{
    size_t bytes = blocks_.capacity() * sizeof(Block);
    for (const Block& b : blocks_) bytes += b.size * sizeof(char16_t);
    return bytes;
}

// --- SearchIndex ---

void SearchIndex::Reserve(size_t count)
{
    entries_.reserve(entries_.size() + count);
}

void SearchIndex::Add(uint32_t category, std::u16string_view text)
{
    const size_t n = text.size();
    if (n > kFoldLengthMask || entries_.size() >= UINT32_MAX) throw std::length_error("search index: text too long");
    // The tables grow first: once the text is placed, nothing can fail any more.
    if (entries_.size() == entries_.capacity()) entries_.reserve(std::max<size_t>(64, entries_.size() * 2));
    const bool newRun = runs_.empty() || runs_.back().category != category;
    if (newRun && runs_.size() == runs_.capacity()) runs_.reserve(std::max<size_t>(16, runs_.size() * 2));

    // Mostly the text folds straight into the room for what the search reads.
    std::u16string normal;  // the folded form of the normalised text, when the text needs one
    char16_t* search = prints_.Room(n);
    size_t folded = 0;
    bool normalized = false;
    char16_t* units = nullptr;
    try {
        folded = search_detail::FoldUnits(text.data(), n, search, normalize_ != nullptr);
        normalized = folded == search_detail::kNeedsNormalizing;
        if (normalized) {
            normal = FoldForSearch(text, normalize_);
            if (normal.size() > kFoldLengthMask) throw std::length_error("search index: text too long");
            search = prints_.Room(normal.size());
            std::copy(normal.begin(), normal.end(), search);
            folded = normal.size();
        }
        units = texts_.Room(n);
    } catch (...) {
        prints_.Abandon();
        throw;
    }
    std::copy(text.begin(), text.end(), units);

    Kind kind = kFolded;
    size_t used = folded;
    if (!normalized && folded == n) {
        if (std::equal(text.begin(), text.end(), search)) {
            kind = kSame;
        } else {
            PutFingerprints(search, n);
            kind = kFingerprint;
            used = (n + 1) / 2;
        }
    }
    // A text that folds to itself leaves no room taken in prints_, however long it is.
    if (kind == kSame) prints_.Abandon();
    const uint32_t textAt = texts_.Commit(n);
    const uint32_t searchAt = kind == kSame ? 0 : prints_.Commit(used);
    entries_.push_back(
        {textAt, static_cast<uint32_t>(n), searchAt,
         static_cast<uint32_t>(kind) << kKindShift | (kind == kFolded ? static_cast<uint32_t>(folded) : 0)});
    if (newRun) runs_.push_back({static_cast<uint32_t>(entries_.size() - 1), category});
}

void SearchIndex::ShrinkToFit() noexcept
{
    texts_.ShrinkToFit();
    prints_.ShrinkToFit();
    try {
        entries_.shrink_to_fit();
        runs_.shrink_to_fit();
    } catch (...) {
        // The room stays; nothing else changes.
    }
}

std::u16string_view SearchIndex::Text(size_t index) const noexcept
{
    const Entry& e = entries_[index];
    return {texts_.Units(e.textAt), e.length};
}

uint32_t SearchIndex::Category(size_t index) const noexcept
{
    const auto run =
        std::upper_bound(runs_.begin(), runs_.end(), index, [](size_t i, const CategoryRun& r) { return i < r.first; });
    return std::prev(run)->category;
}

bool SearchIndex::EntryContains(const Entry& e, const SearchTerm& term) const noexcept
{
    const auto kind = static_cast<Kind>(e.fold >> kKindShift);
    if (kind == kFingerprint)
        return ContainsByFingerprint(texts_.Units(e.textAt),
                                     reinterpret_cast<const unsigned char*>(prints_.Units(e.searchAt)), e.length, term);
    if (kind == kSame) return ContainsFolded(texts_.Units(e.textAt), e.length, term);
    return ContainsFolded(prints_.Units(e.searchAt), e.fold & kFoldLengthMask, term);
}

bool SearchIndex::EntryMatches(const Entry& e, const SearchQuery& query) const noexcept
{
    for (const SearchTerm& term : query.Terms())
        if (!EntryContains(e, term)) return false;
    return true;
}

template <typename Visit>
bool SearchIndex::VisitFolded(const Entry& e, Visit&& visit) const noexcept
{
    const auto kind = static_cast<Kind>(e.fold >> kKindShift);
    const auto same = [](char16_t c) { return c; };
    if (kind == kFingerprint) return visit(texts_.Units(e.textAt), size_t{e.length}, search_detail::FoldUnit);
    if (kind == kSame) return visit(texts_.Units(e.textAt), size_t{e.length}, same);
    return visit(prints_.Units(e.searchAt), size_t{e.fold & kFoldLengthMask}, same);
}

uint64_t SearchIndex::LineHeads(size_t index) const noexcept
{
    uint64_t heads = uint64_t{1} << 63;
    VisitFolded(entries_[index], [&](const char16_t* s, size_t n, auto fold) {
        return ForEachLineHead(s, n, [&](size_t p) {
            if (p < n) heads |= HeadBit(fold(s[p]));
            return false;
        });
    });
    return heads;
}

SearchTier SearchIndex::Tier(size_t index, const SearchQuery& query, uint64_t lineHeads, bool phrase) const noexcept
{
    const Entry& e = entries_[index];
    const std::u16string_view word = query.FirstWord().text;
    const bool startsLine =
        !word.empty() && (lineHeads & HeadBit(word[0])) && VisitFolded(e, [&](const char16_t* s, size_t n, auto fold) {
            return ForEachLineHead(s, n, [&](size_t p) {
                if (n - p < word.size()) return false;
                for (size_t j = 0; j < word.size(); ++j)
                    if (fold(s[p + j]) != word[j]) return false;
                return true;
            });
        });
    if (startsLine) return SearchTier::LineStart;
    if (!phrase) return SearchTier::Scattered;
    // A query of one term that is its whole phrase: matching it was finding the phrase.
    const bool phraseIsTerm = query.Terms().size() == 1 && query.Terms().front().text == query.Phrase().text;
    if (phraseIsTerm || EntryContains(e, query.Phrase())) return SearchTier::Phrase;
    return SearchTier::Scattered;
}

bool SearchIndex::Matches(size_t index, const SearchQuery& query) const noexcept
{
    return EntryMatches(entries_[index], query);
}

void SearchIndex::Find(const SearchQuery& query, std::vector<uint32_t>& results) const
{
    results.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        if (EntryMatches(entries_[i], query)) results.push_back(static_cast<uint32_t>(i));
}

void SearchIndex::Narrow(const SearchQuery& query, const std::vector<uint32_t>& previous,
                         std::vector<uint32_t>& results) const
{
    results.clear();
    for (uint32_t i : previous)
        if (EntryMatches(entries_[i], query)) results.push_back(i);
}

size_t SearchIndex::MemoryBytes() const noexcept
{
    return sizeof *this + texts_.MemoryBytes() + prints_.MemoryBytes() + entries_.capacity() * sizeof(Entry) +
           runs_.capacity() * sizeof(CategoryRun);
}

}  // namespace ostrel
