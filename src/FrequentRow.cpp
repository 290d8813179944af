#include "FrequentRow.h"

#include "core/Error.h"
#include "platform/Library.h"

namespace ostrel {

void LoadFrequent(SnippetList& list, const std::vector<std::u16string>& paths, const CaptionOf& captionOf)
{
    list.Clear();
    list.SetFolder({});
    list.Reserve(paths.size());
    for (const std::u16string& path : paths) {
        std::u16string text;
        try {
            text = win::ReadSnippetFile(path);
        } catch (const Error&) {
            continue;  // gone, or not readable now: not in the row; its category's click says why
        }
        list.Add(std::move(text), path, captionOf(path.substr(0, path.rfind(u'\\') + 1)));
    }
}

}  // namespace ostrel
