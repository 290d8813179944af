#pragma once
// What a user inserts, kept per user: for each snippet a score that every use raises by one and
// that halves in kUsageHalfLifeDays days without use. A snippet is named by its library's root
// (a folder path ending in "\") and its path under that root; both are compared without regard to
// ASCII case, as Windows compares file names, and kept as last spelled.
//
// The table's file (FormatUsage, ParseUsage) is UTF-8 text: a first line naming the format and
// its version, then one line a snippet: root, path, score, day of its last use, separated by
// tabs. A file that is not exactly that is unreadable as a whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrel {

// The snippets a table keeps at most: those of the highest score now.
inline constexpr size_t kUsageLimit = 2000;
inline constexpr double kUsageHalfLifeDays = 30;
// The file's first line.
inline constexpr std::string_view kUsageHeader = "Ostrel usage 1";

// A day as a whole number (the platform counts them from a fixed date in the local time).
using UsageDay = int64_t;

// score, recorded on day last, as it stands on day today. A day before last (the clock set back)
// counts as last itself.
double UsageScoreAt(double score, UsageDay last, UsageDay today) noexcept;

struct UsageEntry {
    std::u16string root;
    std::u16string relative;
    double score = 0;
    UsageDay last = 0;
};

class UsageTable {
public:
    // Records a use on day: score := score now + 1. False, nothing recorded, for a name the file
    // could not hold: empty, or with a tab, a line break or an unpaired surrogate. Beyond
    // kUsageLimit, the entry of the lowest score now goes.
    bool Use(std::u16string_view root, std::u16string_view relative, UsageDay day);
    // The snippet's score on day today; 0 for one never used.
    double ScoreAt(std::u16string_view root, std::u16string_view relative, UsageDay today) const;
    // The n entries of the highest score on today, highest first (ties: the one used last first,
    // then the order of the table).
    std::vector<UsageEntry> Top(size_t n, UsageDay today) const;
    void Clear() noexcept;

    size_t Size() const noexcept { return entries_.size(); }
    // In the order they were first used.
    const std::vector<UsageEntry>& Entries() const noexcept { return entries_; }

    // Whether a name can be recorded (see Use).
    static bool Recordable(std::u16string_view name) noexcept;
    // The key both names are looked up by: the ASCII letters in lower case, a tab between.
    static std::u16string Key(std::u16string_view root, std::u16string_view relative);

private:
    friend std::optional<UsageTable> ParseUsage(std::string_view bytes);
    // Adds an entry not in the table yet.
    void Append(UsageEntry entry);
    // Drops the entries of the lowest score on today beyond limit.
    void Trim(size_t limit, UsageDay today);

    std::vector<UsageEntry> entries_;
    std::unordered_map<std::u16string, size_t> byKey_;
};

// The file's text of table: its first line, then an entry a line, each line ending in LF. The
// score is written with as many digits as read it back exactly, in any locale.
std::string FormatUsage(const UsageTable& table);
// The table of a file's bytes (a UTF-8 byte-order mark and CR LF line ends allowed); nothing when
// the first line is not kUsageHeader or any line is not an entry: a name not recordable, a score
// that is not a finite number of at least 0, a day that is not a whole number in [0, 2^31), a
// snippet named twice. A file of more than kUsageLimit entries keeps the best of them.
std::optional<UsageTable> ParseUsage(std::string_view bytes);

}  // namespace ostrel
