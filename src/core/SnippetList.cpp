#include "core/SnippetList.h"

#include <algorithm>

namespace ostrel {

void SnippetList::Clear() noexcept
{
    items_.clear();
    items_.shrink_to_fit();
    blocks_.clear();
    kept_.clear();
    kept_.shrink_to_fit();
    free_ = nullptr;
    freeUnits_ = 0;
}

void SnippetList::Reserve(size_t count)
{
    items_.reserve(items_.size() + count);
}

void SnippetList::Add(std::u16string_view text)
{
    // The index grows first: once the text is copied, nothing can fail any more.
    if (items_.size() == items_.capacity()) items_.reserve(std::max<size_t>(16, items_.size() * 2));
    char16_t* at;
    if (text.size() >= kBlockUnits / 4) {
        // Its own block, exactly as long: a huge snippet wastes nothing and leaves the shared
        // block's room for the short ones after it.
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(text.size()));
        at = blocks_.back().get();
    } else {
        if (text.size() > freeUnits_) {
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlockUnits));
            free_ = blocks_.back().get();
            freeUnits_ = kBlockUnits;
        }
        at = free_;
        free_ += text.size();
        freeUnits_ -= text.size();
    }
    std::copy(text.begin(), text.end(), at);
    items_.emplace_back(at, text.size());
}

void SnippetList::Add(std::u16string&& text)
{
    // A huge snippet (a file of megabytes) is not copied once more: its string becomes its block.
    if (text.size() < kBlockUnits / 4) return Add(std::u16string_view(text));
    if (items_.size() == items_.capacity()) items_.reserve(std::max<size_t>(16, items_.size() * 2));
    kept_.reserve(kept_.size() + 1);
    kept_.push_back(std::move(text));
    items_.emplace_back(kept_.back());
}

void SnippetList::RemoveLast() noexcept
{
    if (!items_.empty()) items_.pop_back();
}

}  // namespace ostrel
