#pragma once
// The snippets of the category on show, in list order. The list box beside it keeps only what it
// needs for itself; measuring, painting, dragging and every outside reader of an item's text take
// the text from here. Each text is stored once, packed into a few large blocks, so that a
// category of many short snippets costs little more than its texts, and emptying the list frees
// a handful of blocks rather than one allocation per snippet.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Snippets as a list shows them: each one's text by its number, and a caption above it where the
// snippets come from more than one category (a search's results name their category).
class SnippetSource {
public:
    virtual std::u16string_view Text(size_t index) const noexcept = 0;
    virtual std::u16string_view Caption(size_t) const noexcept { return {}; }

protected:
    ~SnippetSource() = default;
};

class SnippetList final : public SnippetSource {
public:
    SnippetList() = default;
    SnippetList(const SnippetList&) = delete;
    SnippetList& operator=(const SnippetList&) = delete;

    // Forgets every text and frees their storage.
    void Clear() noexcept;
    // Room for count more texts in the index (not for the texts themselves).
    void Reserve(size_t count);
    // Appends a copy of text. On failure (out of memory) the list is as it was.
    void Add(std::u16string_view text);
    // Appends text, keeping a long one as it is rather than copying it.
    void Add(std::u16string&& text);
    // Drops the last text; the room it took is reused only after the next Clear.
    void RemoveLast() noexcept;

    size_t Size() const noexcept { return items_.size(); }
    bool Has(size_t index) const noexcept { return index < items_.size(); }
    // The text at index, which must be < Size(). Valid until the next Clear.
    std::u16string_view Text(size_t index) const noexcept override { return items_[index]; }

private:
    // A block holds many short texts; a text of at least a quarter block gets a block of its own,
    // or is kept as it was handed over.
    static constexpr size_t kBlockUnits = 32 * 1024;

    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::vector<std::u16string> kept_;  // long texts handed over whole
    char16_t* free_ = nullptr;          // the unused end of the last shared block
    size_t freeUnits_ = 0;
    std::vector<std::u16string_view> items_;
};

}  // namespace ostrel
