#pragma once
// The record of the snippets a user inserts (ostrel::UsageTable), kept in the user's folder as
// usage.txt: read at start-up, written after each use once the step that counted it is over, and
// at the end. A file that cannot be read as a record is set aside, never overwritten, and the
// counting starts afresh.
#include "core/Texts.h"
#include "core/Usage.h"
#include "platform/Settings.h"
#include "platform/Win.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::win {

// Today's local date as a day number (days since 1 January 1601).
ostrel::UsageDay LocalDay();

class UsageStore {
public:
    struct Hooks {
        // Asks for Flush to be called soon, after the step under way (the palette posts itself a
        // message); none: Flush is the caller's.
        std::function<void()> schedule;
        // Told the reason of the first failure to write (or to set a file aside) in this run.
        std::function<void(const std::u16string& reason)> failed;
        std::function<ostrel::UsageDay()> today = LocalDay;
        const WriteOps* ops = nullptr;  // null: the system's
    };

    // folder: the user's folder, ending in "\"; empty: nothing is read or written.
    UsageStore(std::u16string folder, Hooks hooks);
    UsageStore(const UsageStore&) = delete;
    UsageStore& operator=(const UsageStore&) = delete;

    // Reads the file: missing, an empty record; unreadable as a record, set aside as
    // usage.bad.txt (usage.bad.2.txt, ... where that name is taken) and an empty record. A file
    // that cannot be opened or set aside is left as it is, and this run writes none.
    void Load();
    // A use of the snippet at relative under root, today; scheduled to be written. False when
    // the names cannot be recorded.
    bool Used(std::u16string_view root, std::u16string_view relative);
    // The same for the file at path, when it lies under root (ASCII case aside); false otherwise.
    bool UsedFile(std::u16string_view root, std::u16string_view path);
    // Writes the record when it changed since it was last written. Never throws: a failure is
    // told through the hook (once a run) and the next use tries again.
    void Flush() noexcept;
    // Forgets every use and writes the empty record.
    void Clear();

    double ScoreAt(std::u16string_view root, std::u16string_view relative) const;
    // The n snippets of the highest score today, highest first.
    std::vector<ostrel::UsageEntry> Top(size_t n) const;
    const ostrel::UsageTable& Table() const noexcept { return table_; }
    ostrel::UsageDay Today() const { return hooks_.today(); }
    // Counts every change of the record: who keeps scores of it compares.
    uint64_t Changes() const noexcept { return changes_; }

    std::u16string Path() const { return folder_ + texts::kUsageFile; }

private:
    void Failed(const std::u16string& reason) noexcept;
    const WriteOps& Ops() const { return hooks_.ops ? *hooks_.ops : SystemWriteOps(); }

    std::u16string folder_;
    Hooks hooks_;
    ostrel::UsageTable table_;
    uint64_t changes_ = 0;
    bool unwritten_ = false;  // changed since last written
    bool scheduled_ = false;  // a Flush asked for and not yet come
    bool writable_ = true;    // false when the file found could not be read or set aside
    bool told_ = false;       // a failure was told in this run
};

}  // namespace ostrel::win
