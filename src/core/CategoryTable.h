#pragma once
// The category table behind the category grid: one row per category in the order the rows were
// appended, and a cursor on the current row.
#include <cstddef>
#include <string>
#include <vector>

namespace ostrel {

class CategoryTable {
public:
    // The size of the "bunrui" field in UTF-16 code units; a longer display name is cut to it.
    static constexpr size_t kBunruiSize = 200;

    bool IsEmpty() const { return rows_.empty(); }
    size_t Count() const { return rows_.size(); }

    // Appends a row and makes it current. The row keeps its own category's folder, so that
    // showing it never depends on its (possibly cut, possibly shared) display name.
    void Append(const std::u16string& displayName, std::u16string folder);

    void First() { cursor_ = 0; }
    // Makes a row current; a row past the end leaves the cursor where it is and gives false.
    bool MoveTo(size_t row);
    size_t Cursor() const { return cursor_; }

    // The "bunrui" value and the folder of the current row; empty strings for an empty table.
    const std::u16string& CurrentName() const;
    const std::u16string& CurrentFolder() const;

    const std::u16string& Name(size_t row) const { return rows_.at(row).bunrui; }
    const std::u16string& Folder(size_t row) const { return rows_.at(row).folder; }

private:
    struct Row {
        std::u16string bunrui;
        std::u16string folder;
    };
    std::vector<Row> rows_;
    size_t cursor_ = 0;
};

}  // namespace ostrel
