#include "core/TargetTable.h"

#include "core/AsciiCase.h"
#include "core/Blanks.h"
#include "core/Texts.h"

namespace ostrel {

namespace {

constexpr std::u16string_view kClassPrefix = u"class:";

std::u16string_view FileNameOf(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Whether a row or a rule named (on, name) matches the target through the one name looked at.
bool Matches(MatchOn on, std::u16string_view name, MatchOn lookedAt, std::u16string_view targetName)
{
    if (on != lookedAt || targetName.empty()) return false;
    return EqualsIgnoringAsciiCase(name, on == MatchOn::Exe ? FileNameOf(targetName) : targetName);
}

// Calls match(on, name) for the names of the target in the order they count: the focused control's
// class, the top-level window's class, the executables; stops at the first that it accepts.
template <typename Match>
bool ForEachName(const TargetIdentity& identity, Match match)
{
    if (match(MatchOn::Class, identity.focusClass) || match(MatchOn::Class, identity.rootClass)) return true;
    for (const std::u16string& exe : identity.executables)
        if (match(MatchOn::Exe, exe)) return true;
    return false;
}

// The way a rule's value names, or false when the value cannot be used.
bool ParseWay(std::u16string_view value, PasteRule& rule)
{
    if (EqualsIgnoringAsciiCase(value, u"Type")) {
        rule.way = PasteWay::Type;
        return true;
    }
    if (EqualsIgnoringAsciiCase(value, u"None")) {
        rule.way = PasteWay::None;
        return true;
    }
    const HotkeySetting keys = ParseKeyCombination(value);
    if (keys.isDefault || keys.problem != HotkeyProblem::None) return false;
    rule.way = PasteWay::Keys;
    rule.chord = {keys.key.modifiers, keys.key.vk};
    return true;
}

// The rule a line gives, or false when it cannot be used.
bool ParseRule(const PasteLine& line, PasteRule& rule)
{
    if (!line.hasValue) return false;
    std::u16string_view name = TrimmedBlanks(line.key);
    if (name.size() >= kClassPrefix.size() &&
        EqualsIgnoringAsciiCase(name.substr(0, kClassPrefix.size()), kClassPrefix)) {
        rule.on = MatchOn::Class;
        name = TrimmedBlanks(name.substr(kClassPrefix.size()));
    } else {
        rule.on = MatchOn::Exe;
        // A file name: a folder would never match, as the executable is compared by its file name.
        if (name.find_first_of(u"\\/") != std::u16string_view::npos) return false;
    }
    if (name.empty()) return false;
    rule.name = std::u16string(name);
    return ParseWay(TrimmedBlanks(line.value), rule);
}

}  // namespace

PasteRules ParsePasteRules(const std::vector<PasteLine>& lines)
{
    PasteRules result;
    for (const PasteLine& line : lines) {
        PasteRule rule;
        if (ParseRule(line, rule)) {
            result.rules.push_back(std::move(rule));
            continue;
        }
        if (result.unusable++ == 0) result.firstUnusable = line.hasValue ? line.key + u"=" + line.value : line.key;
    }
    return result;
}

TargetTraits TraitsOfTarget(const TargetIdentity& identity, const std::vector<PasteRule>& rules)
{
    TargetTraits traits;
    ForEachName(identity, [&](MatchOn lookedAt, std::u16string_view name) {
        for (const TargetRow& row : kTargetTable)
            if (Matches(row.on, row.name, lookedAt, name)) {
                traits = row.traits;
                return true;
            }
        return false;
    });
    // The first line that matches, whichever of the target's names it matches.
    for (const PasteRule& rule : rules) {
        const bool matched = ForEachName(identity, [&](MatchOn lookedAt, std::u16string_view name) {
            return Matches(rule.on, rule.name, lookedAt, name);
        });
        if (!matched) continue;
        traits.way = rule.way;
        if (rule.way == PasteWay::Keys) traits.chord = rule.chord;
        break;
    }
    return traits;
}

std::u16string PasteRulesNotice(const PasteRules& rules)
{
    if (rules.unusable == 0) return {};
    return texts::PasteRulesUnusable(rules.firstUnusable, rules.unusable);
}

}  // namespace ostrel
