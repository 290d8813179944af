#pragma once
// The snippets of the category on show, in list order. The list box beside it keeps only what it
// needs for itself; measuring, painting, dragging and every outside reader of an item's text take
// the text from here. Each text is stored once, packed into a few large blocks, so that a
// category of many short snippets costs little more than its texts, and emptying the list frees
// a handful of blocks rather than one allocation per snippet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel {

// Snippets as a list shows them: each one's text by its number, and a caption above it where the
// snippets come from more than one category (a search's results name their category).
class SnippetSource {
public:
    virtual std::u16string_view Text(size_t index) const noexcept = 0;
    virtual std::u16string_view Caption(size_t) const noexcept { return {}; }
    // The full path of the file the snippet was read from; empty where it is not known.
    virtual std::u16string FilePath(size_t) const { return {}; }

protected:
    ~SnippetSource() = default;
};

// Whether a path or file name ends in exactly the extension ".txt" (ASCII case ignored). The
// folder's "*.txt" listing also matches names by their short forms (a.txt1, a.txtx): those are
// snippets, but no text files to hand to a text editor.
bool HasTxtExtension(std::u16string_view name) noexcept;

// Many short names (file names) in one buffer, each by its number: a few bytes beside its units.
class NameList {
public:
    // Appends a copy of name. On failure (out of memory, std::length_error past 2^32 units in
    // all) the list is as it was.
    void Add(std::u16string_view name);
    void RemoveLast() noexcept;
    // Gives back the room kept for further names; call once the last one is added.
    void ShrinkToFit();
    size_t Size() const noexcept { return ends_.size(); }
    // The name at index, which must be < Size(); valid until the next Add or ShrinkToFit.
    std::u16string_view operator[](size_t index) const noexcept;
    size_t MemoryBytes() const noexcept;

private:
    std::u16string units_;
    std::vector<uint32_t> ends_;  // where each name ends in units_
};

class SnippetList final : public SnippetSource {
public:
    SnippetList() = default;
    SnippetList(const SnippetList&) = delete;
    SnippetList& operator=(const SnippetList&) = delete;

    // Forgets every text and frees their storage; the folder stays.
    void Clear() noexcept;
    // The folder (ending in a backslash) the file names of the texts are in.
    void SetFolder(std::u16string folder) noexcept { folder_ = std::move(folder); }
    const std::u16string& Folder() const noexcept { return folder_; }
    // Room for count more texts in the index (not for the texts themselves).
    void Reserve(size_t count);
    // Appends a copy of text, read from the file name in the folder (empty: none known), with the
    // caption shown above it (empty: none; a list of snippets of several categories names each
    // one's). On failure (out of memory) the list is as it was.
    void Add(std::u16string_view text, std::u16string_view name = {}, std::u16string_view caption = {});
    // Appends text, keeping a long one as it is rather than copying it.
    void Add(std::u16string&& text, std::u16string_view name = {}, std::u16string_view caption = {});
    // Drops the last text; the room it took is reused only after the next Clear.
    void RemoveLast() noexcept;

    size_t Size() const noexcept { return items_.size(); }
    bool Has(size_t index) const noexcept { return index < items_.size(); }
    // The text at index, which must be < Size(). Valid until the next Clear.
    std::u16string_view Text(size_t index) const noexcept override { return items_[index].text; }
    std::u16string_view Caption(size_t index) const noexcept override { return items_[index].caption; }
    // The file name the text at index was read from; empty where none was given.
    std::u16string_view Name(size_t index) const noexcept { return items_[index].name; }
    // The folder followed by the name; empty where no name was given.
    std::u16string FilePath(size_t index) const override;

private:
    // A block holds many short texts; a text of at least a quarter block gets a block of its own,
    // or is kept as it was handed over.
    static constexpr size_t kBlockUnits = 32 * 1024;
    struct Item {
        std::u16string_view text;
        std::u16string_view name;
        std::u16string_view caption;
    };

    // A copy of units in the blocks; the index is left alone.
    std::u16string_view Store(std::u16string_view units);
    void GrowIndex();

    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::vector<std::u16string> kept_;  // long texts handed over whole
    char16_t* free_ = nullptr;          // the unused end of the last shared block
    size_t freeUnits_ = 0;
    std::vector<Item> items_;
    std::u16string folder_;
};

}  // namespace ostrel
