/*
 * Keeps a table of use counts that fade with time, and converts it to and from its file text. The
 * entries sit in a vector, and a hash map leads from a case-folded key to an entry's position
 * there, so whatever moves entries must also renew the map. A score is stored as it stood on the
 * day of its last use and is faded only when it is read, ranked or raised; no regular pass over
 * the table is needed. ParseUsage fills a table through the same Append and Trim that Use relies
 * on.
 */
#include "core/Usage.h"

#include "core/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <utility>

namespace ostrel {

namespace {

// Exclusive. With days also at least 0, the difference between two days read from a file cannot
// overflow.
constexpr UsageDay kDayLimit = UsageDay{1} << 31;

// Splits bytes at LF; a LF at the very end opens no further line.
std::vector<std::string_view> Lines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // Only one CR is taken off; another before it stays in the line's last field.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

// Gives at least one field, even for an empty line, so a blank line in the file fails ParseUsage's
// count of four. Empty fields are kept: a tab at the end yields a last, empty one.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

template <typename T>
std::optional<T> Number(std::string_view text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12x" would read as 12
    // without the check on end.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The numbers of entries, the highest score on today first; of equal ones, the one used last,
// then the table's order.
std::vector<size_t> BestFirst(const std::vector<UsageEntry>& entries, UsageDay today)
{
    // Scores are worked out once, before sorting, so the comparison is cheap and sees fixed
    // values. The final comparison by position makes the order fully determined, although
    // std::sort is not stable.
    std::vector<double> now(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) now[i] = UsageScoreAt(entries[i].score, entries[i].last, today);
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (now[a] != now[b]) return now[a] > now[b];
        if (entries[a].last != entries[b].last) return entries[a].last > entries[b].last;
        return a < b;
    });
    return order;
}

}  // namespace

double UsageScoreAt(double score, UsageDay last, UsageDay today) noexcept
{
    if (today <= last) return score;
    // A score of 4 last raised on day 100 stands at 4 * 2^(-60/30) = 1 on day 160.
    return score * std::exp2(-static_cast<double>(today - last) / kUsageHalfLifeDays);
}

bool UsageTable::Recordable(std::u16string_view name) noexcept
{
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c == u'\t' || c == u'\r' || c == u'\n') return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // The end is tested first, so name[i + 1] is not read past the name; the low half is
            // then skipped, or the next turn would refuse it as unpaired.
            if (i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Recordable names hold no tab, so two different pairs of them cannot run together into one key.
// Letters outside ASCII are compared exactly as they are.
std::u16string UsageTable::Key(std::u16string_view root, std::u16string_view relative)
{
    std::u16string key;
    key.reserve(root.size() + 1 + relative.size());
    key.append(root).push_back(u'\t');
    key.append(relative);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    return key;
}

bool UsageTable::Use(std::u16string_view root, std::u16string_view relative, UsageDay day)
{
    if (!Recordable(root) || !Recordable(relative)) return false;
    const auto it = byKey_.find(Key(root, relative));
    if (it != byKey_.end()) {
        UsageEntry& e = entries_[it->second];
        // The old score is faded from the old last day, so this must come before last is changed.
        // A score of 4 from day 100, used again on day 130, becomes 2 + 1 = 3.
        e.score = UsageScoreAt(e.score, e.last, day) + 1;
        // If the clock was set back, last stays put; moving it back would fade the same days
        // twice.
        e.last = std::max(e.last, day);
        // The spelling of the last use is the one kept.
        e.root = root;
        e.relative = relative;
        return true;
    }
    Append({std::u16string(root), std::u16string(relative), 1, day});
    // The new entry competes too: with its score of 1 it is the one dropped when all others stand
    // higher on day.
    Trim(kUsageLimit, day);
    return true;
}

double UsageTable::ScoreAt(std::u16string_view root, std::u16string_view relative, UsageDay today) const
{
    const auto it = byKey_.find(Key(root, relative));
    if (it == byKey_.end()) return 0;
    const UsageEntry& e = entries_[it->second];
    return UsageScoreAt(e.score, e.last, today);
}

std::vector<UsageEntry> UsageTable::Top(size_t n, UsageDay today) const
{
    std::vector<size_t> order = BestFirst(entries_, today);
    n = std::min(n, order.size());
    std::vector<UsageEntry> top;
    top.reserve(n);
    for (size_t i = 0; i < n; ++i) top.push_back(entries_[order[i]]);
    return top;
}

void UsageTable::Clear() noexcept
{
    entries_.clear();
    byKey_.clear();
}

// The caller must have checked that the key is absent: emplace would leave an existing key at its
// old position, and the new entry could not be looked up. The key is built before entry is moved
// from, and a failed emplace takes the entry out again, so vector and map stay in step.
void UsageTable::Append(UsageEntry entry)
{
    std::u16string key = Key(entry.root, entry.relative);
    entries_.push_back(std::move(entry));
    try {
        byKey_.emplace(std::move(key), entries_.size() - 1);
    } catch (...) {
        entries_.pop_back();
        throw;
    }
}

void UsageTable::Trim(size_t limit, UsageDay today)
{
    if (entries_.size() <= limit) return;
    // The best `limit` by score now; of equal ones, those used last. The rest go, and the kept
    // keep their order.
    const std::vector<size_t> order = BestFirst(entries_, today);
    // Marking by position lets one pass over the entries pick the survivors in table order rather
    // than in order of score.
    std::vector<bool> kept(entries_.size(), false);
    for (size_t i = 0; i < limit; ++i) kept[order[i]] = true;
    std::vector<UsageEntry> entries;
    entries.reserve(limit);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (kept[i]) entries.push_back(std::move(entries_[i]));
    entries_ = std::move(entries);
    // Positions have shifted, so the map is rebuilt: with entry 1 of 0, 1, 2 dropped, the former
    // entry 2 is now at 1.
    byKey_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) byKey_.emplace(Key(entries_[i].root, entries_[i].relative), i);
}

std::string FormatUsage(const UsageTable& table)
{
    std::string out(kUsageHeader);
    out.push_back('\n');
    for (const UsageEntry& e : table.Entries()) {
        // Room enough for either number: the shortest form of a double takes at most 24
        // characters, a 64-bit integer 20. to_chars writes no terminating zero, hence the append
        // up to its end pointer.
        char number[32];
        out += EncodeUtf8(e.root);
        out.push_back('\t');
        out += EncodeUtf8(e.relative);
        out.push_back('\t');
        // The shortest digits that read back as the same double.
        out.append(number, std::to_chars(number, number + sizeof number, e.score).ptr);
        out.push_back('\t');
        out.append(number, std::to_chars(number, number + sizeof number, e.last).ptr);
        out.push_back('\n');
    }
    return out;
}

std::optional<UsageTable> ParseUsage(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::vector<std::string_view> lines = Lines(bytes);
    if (lines.empty() || lines.front() != kUsageHeader) return std::nullopt;
    UsageTable table;
    // Parsing has no current day to go by, so the latest day in the file stands in for today when
    // Trim ranks the entries.
    UsageDay latest = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> f = Fields(lines[i]);
        if (f.size() != 4) return std::nullopt;
        std::optional<std::u16string> root = DecodeUtf8(f[0]);
        std::optional<std::u16string> relative = DecodeUtf8(f[1]);
        const std::optional<double> score = Number<double>(f[2]);
        const std::optional<UsageDay> day = Number<UsageDay>(f[3]);
        if (!root || !relative || !UsageTable::Recordable(*root) || !UsageTable::Recordable(*relative)) return {};
        // from_chars also accepts "inf" and "nan"; a NaN score would leave BestFirst without a
        // consistent order to sort by.
        if (!score || !std::isfinite(*score) || *score < 0 || !day || *day < 0 || *day >= kDayLimit) return {};
        // Append relies on this check, which must also come before the names are moved from.
        if (table.byKey_.contains(UsageTable::Key(*root, *relative))) return std::nullopt;
        table.Append({std::move(*root), std::move(*relative), *score, *day});
        latest = std::max(latest, *day);
    }
    // Trimming waits until the last line, since only then is latest known.
    table.Trim(kUsageLimit, latest);
    return table;
}

}  // namespace ostrel
