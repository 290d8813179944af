#include "core/ClipboardKeep.h"

#include "core/AsciiCase.h"
#include "core/ClipboardRestore.h"

namespace ostrel {

bool IsClipboardContentFormat(std::uint32_t format, std::u16string_view registeredName)
{
    using namespace clip;
    switch (format) {
        case kText:
        case kOemText:
        case kUnicodeText:
        case kLocale:
        case kDib:
        case kDibV5:
        case kHdrop:
            return true;
    }
    if (format < kRegisteredFirst || format > kRegisteredLast) return false;
    // The content kinds' registered names, and the shell's formats: those of a copy in Explorer and
    // of a drag's data (the CFSTR_ names of shlobj.h), "FileContents" the files' bytes themselves.
    static constexpr std::u16string_view kContent[] = {
        u"HTML Format",
        u"Rich Text Format",
        u"Rich Text Format Without Objects",
        u"RTF As Text",
        u"PNG",
        u"Shell IDList Array",
        u"Shell Object Offsets",
        u"Net Resource",
        u"FileGroupDescriptor",
        u"FileGroupDescriptorW",
        u"FileContents",
        u"FileName",
        u"FileNameW",
        u"FileNameMap",
        u"FileNameMapW",
        u"PrinterFriendlyName",
        u"UniformResourceLocator",
        u"UniformResourceLocatorW",
        u"Preferred DropEffect",
        u"Performed DropEffect",
        u"Logical Performed DropEffect",
        u"Paste Succeeded",
        u"InShellDragLoop",
        u"MountedVolume",
        u"TargetCLSID",
        u"UntrustedDragDrop",
        u"File Attributes Array",
        u"InvokeCommand DropParam",
        u"DropHandlerCLSID",
        u"DropDescription",
        u"ZoneIdentifier",
        u"Autoplay Enumerated IDList Array",
    };
    for (std::u16string_view name : kContent)
        if (EqualsIgnoringAsciiCase(registeredName, name)) return true;
    return false;
}

bool KeptClipboardSize::Reads(std::uint32_t format) const
{
    return !(image_ && (format == clip::kDib || format == clip::kDibV5));
}

bool KeptClipboardSize::Add(std::uint32_t format, std::u16string_view registeredName, std::uint64_t bytes)
{
    if (bytes > kKeptFormatMostBytes && !IsClipboardContentFormat(format, registeredName)) return false;
    if (bytes > kKeptClipboardMostBytes - total_) return false;
    total_ += bytes;
    image_ = image_ || (bytes > 0 && (format == clip::kDib || format == clip::kDibV5));
    return true;
}

}  // namespace ostrel
