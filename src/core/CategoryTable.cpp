/*
 * Keeps category rows with a cursor that appending moves to the new row and MoveTo changes only
 * within range.
 */
#include "core/CategoryTable.h"

namespace ostrel {

namespace {
// Returned by reference for an empty table, so it must outlive the calls.
const std::u16string kNone;
}

void CategoryTable::Append(const std::u16string& displayName, std::u16string folder)
{
    rows_.push_back({displayName.substr(0, kBunruiSize), std::move(folder)});
    cursor_ = rows_.size() - 1;
}

bool CategoryTable::MoveTo(size_t row)
{
    if (row >= rows_.size()) return false;
    cursor_ = row;
    return true;
}

const std::u16string& CategoryTable::CurrentName() const
{
    return rows_.empty() ? kNone : rows_[cursor_].bunrui;
}

const std::u16string& CategoryTable::CurrentFolder() const
{
    return rows_.empty() ? kNone : rows_[cursor_].folder;
}

}  // namespace ostrel
