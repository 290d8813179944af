// The record of uses read from any bytes: a text that reads as a record is written back as a
// record that reads the same, and writing that again gives the same text.
#include "FuzzCheck.h"
#include "core/Usage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<ostrel::UsageTable> table = ostrel::ParseUsage(bytes);
    if (!table) return 0;
    FUZZ_CHECK(table->Size() <= ostrel::kUsageLimit);
    const std::string text = ostrel::FormatUsage(*table);
    const std::optional<ostrel::UsageTable> again = ostrel::ParseUsage(text);
    FUZZ_CHECK(again && again->Size() == table->Size());
    for (size_t i = 0; i < table->Size(); ++i) {
        const ostrel::UsageEntry& a = table->Entries()[i];
        const ostrel::UsageEntry& b = again->Entries()[i];
        FUZZ_CHECK(a.root == b.root && a.relative == b.relative && a.score == b.score && a.last == b.last);
        FUZZ_CHECK(table->ScoreAt(a.root, a.relative, a.last) == a.score);
    }
    FUZZ_CHECK(ostrel::FormatUsage(*again) == text);
    return 0;
}
