#include "core/SnippetList.h"

#include <algorithm>

namespace ostrel {

bool HasTxtExtension(std::u16string_view name) noexcept
{
    constexpr std::u16string_view kTxt = u".txt";
    if (name.size() < kTxt.size()) return false;
    const std::u16string_view end = name.substr(name.size() - kTxt.size());
    return std::equal(end.begin(), end.end(), kTxt.begin(), [](char16_t a, char16_t b) {
        return (a >= u'A' && a <= u'Z' ? static_cast<char16_t>(a - u'A' + u'a') : a) == b;
    });
}

void SnippetList::Clear() noexcept
{
    items_.clear();
    items_.shrink_to_fit();
    blocks_.clear();
    kept_.clear();
    kept_.shrink_to_fit();
    free_ = nullptr;
    freeUnits_ = 0;
    blockUnits_ = 0;
}

void SnippetList::Reserve(size_t count)
{
    items_.reserve(items_.size() + count);
}

void SnippetList::GrowIndex()
{
    if (items_.size() == items_.capacity()) items_.reserve(std::max<size_t>(16, items_.size() * 2));
}

std::u16string_view SnippetList::Store(std::u16string_view units)
{
    if (units.empty()) return {};
    char16_t* at;
    if (units.size() >= kBlockUnits / 4) {
        // Its own block, exactly as long: a huge snippet wastes nothing and leaves the shared
        // block's room for the short ones after it.
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(units.size()));
        blockUnits_ += units.size();
        at = blocks_.back().get();
    } else {
        if (units.size() > freeUnits_) {
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlockUnits));
            free_ = blocks_.back().get();
            freeUnits_ = kBlockUnits;
            blockUnits_ += kBlockUnits;
        }
        at = free_;
        free_ += units.size();
        freeUnits_ -= units.size();
    }
    std::copy(units.begin(), units.end(), at);
    return {at, units.size()};
}

void SnippetList::Add(std::u16string_view text, std::u16string_view name)
{
    // The index grows first: once the text and the name are copied, nothing can fail any more.
    GrowIndex();
    const std::u16string_view storedText = Store(text);
    items_.push_back({storedText, Store(name)});
}

void SnippetList::Add(std::u16string&& text, std::u16string_view name)
{
    // A huge snippet (a file of megabytes) is not copied once more: its string becomes its block.
    if (text.size() < kBlockUnits / 4) return Add(std::u16string_view(text), name);
    GrowIndex();
    const std::u16string_view storedName = Store(name);
    kept_.reserve(kept_.size() + 1);
    kept_.push_back(std::move(text));
    items_.push_back({kept_.back(), storedName});
}

void SnippetList::RemoveLast() noexcept
{
    if (!items_.empty()) items_.pop_back();
}

void SnippetList::ShrinkToFit()
{
    items_.shrink_to_fit();
    if (!free_ || freeUnits_ == 0) return;
    // The shared block being filled is the last one of its kind; its used start moves to a block
    // of exactly that size, and the views into it with it.
    char16_t* const start = free_ - (kBlockUnits - freeUnits_);
    const auto shared = std::find_if(blocks_.begin(), blocks_.end(), [&](const auto& b) { return b.get() == start; });
    if (shared == blocks_.end()) return;
    const size_t used = kBlockUnits - freeUnits_;
    if (used == 0) {
        blocks_.erase(shared);
    } else {
        auto exact = std::make_unique_for_overwrite<char16_t[]>(used);
        std::copy(start, start + used, exact.get());
        const auto moved = [&](std::u16string_view& view) {
            if (view.data() >= start && view.data() < start + used)
                view = std::u16string_view(exact.get() + (view.data() - start), view.size());
        };
        for (Item& item : items_) {
            moved(item.text);
            moved(item.name);
        }
        *shared = std::move(exact);
    }
    blockUnits_ -= freeUnits_;
    free_ = nullptr;
    freeUnits_ = 0;
}

size_t SnippetList::MemoryBytes() const noexcept
{
    size_t bytes = blockUnits_ * sizeof(char16_t) + blocks_.capacity() * sizeof(blocks_[0]) +
                   items_.capacity() * sizeof(Item) + kept_.capacity() * sizeof(std::u16string);
    for (const std::u16string& text : kept_) bytes += (text.capacity() + 1) * sizeof(char16_t);
    return bytes;
}

std::u16string SnippetList::FilePath(size_t index) const
{
    const std::u16string_view name = items_[index].name;
    if (name.empty()) return {};
    std::u16string path = folder_;
    path += name;
    return path;
}

}  // namespace ostrel
