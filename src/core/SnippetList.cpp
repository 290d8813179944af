#include "core/SnippetList.h"

#include "core/AsciiCase.h"

#include <algorithm>
#include <stdexcept>

namespace ostrel {

bool HasTxtExtension(std::u16string_view name) noexcept
{
    constexpr std::u16string_view kTxt = u".txt";
    return name.size() >= kTxt.size() && EqualsIgnoringAsciiCase(name.substr(name.size() - kTxt.size()), kTxt);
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
        at = blocks_.back().get();
    } else {
        if (units.size() > freeUnits_) {
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlockUnits));
            free_ = blocks_.back().get();
            freeUnits_ = kBlockUnits;
        }
        at = free_;
        free_ += units.size();
        freeUnits_ -= units.size();
    }
    std::copy(units.begin(), units.end(), at);
    return {at, units.size()};
}

void SnippetList::Add(std::u16string_view text, std::u16string_view name, std::u16string_view caption)
{
    // The index grows first: once the text and the name are copied, nothing can fail any more.
    GrowIndex();
    const std::u16string_view storedText = Store(text);
    const std::u16string_view storedName = Store(name);
    items_.push_back({storedText, storedName, Store(caption)});
}

void SnippetList::Add(std::u16string&& text, std::u16string_view name, std::u16string_view caption)
{
    // A huge snippet (a file of megabytes) is not copied once more: its string becomes its block.
    if (text.size() < kBlockUnits / 4) return Add(std::u16string_view(text), name, caption);
    GrowIndex();
    const std::u16string_view storedName = Store(name);
    const std::u16string_view storedCaption = Store(caption);
    kept_.reserve(kept_.size() + 1);
    kept_.push_back(std::move(text));
    items_.push_back({kept_.back(), storedName, storedCaption});
}

void SnippetList::RemoveLast() noexcept
{
    if (!items_.empty()) items_.pop_back();
}

std::u16string SnippetList::FilePath(size_t index) const
{
    const std::u16string_view name = items_[index].name;
    if (name.empty()) return {};
    std::u16string path = folder_;
    path += name;
    return path;
}

void NameList::Add(std::u16string_view name)
{
    if (name.size() > UINT32_MAX - units_.size()) throw std::length_error("NameList");
    if (ends_.size() == ends_.capacity()) ends_.reserve(std::max<size_t>(16, ends_.size() * 2));
    units_.append(name);  // strong: on failure units_ is as it was
    ends_.push_back(static_cast<uint32_t>(units_.size()));
}

void NameList::RemoveLast() noexcept
{
    if (ends_.empty()) return;
    ends_.pop_back();
    units_.resize(ends_.empty() ? 0 : ends_.back());
}

void NameList::ShrinkToFit()
{
    units_.shrink_to_fit();
    ends_.shrink_to_fit();
}

std::u16string_view NameList::operator[](size_t index) const noexcept
{
    const size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::u16string_view(units_).substr(start, ends_[index] - start);
}

size_t NameList::MemoryBytes() const noexcept
{
    return (units_.capacity() + 1) * sizeof(char16_t) + ends_.capacity() * sizeof(uint32_t);
}

}  // namespace ostrel
