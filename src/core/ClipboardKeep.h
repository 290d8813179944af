#pragma once
// How much of the user's clipboard is kept to be given back after an insert, free of any platform
// call: which formats are the content itself and kept at any size, which are held to a megabyte,
// the most a whole copy may hold, and how long the insert waits for the copy.
//
// A clipboard over these limits is not kept at all, never a part of it: a copy without one of
// its formats would come back as a clipboard the user never had (an office program's range
// without its own format pastes as plain text), with nothing to tell them.
#include <cstdint>
#include <string_view>

namespace ostrel {

// A kept format other than the content kinds below is kept up to this size.
inline constexpr std::uint64_t kKeptFormatMostBytes = std::uint64_t{1} << 20;
// A copy holds at most this much, all its formats together.
inline constexpr std::uint64_t kKeptClipboardMostBytes = std::uint64_t{16} << 20;

// How long the insert waits for the copy of the clipboard, in milliseconds. Reading a format can
// make the system wait for its owner to render it (up to about 30 seconds a format); past this,
// nothing is kept and the insert goes on as without the clipboard given back.
inline constexpr std::uint32_t kClipboardCopyBudgetMs = 500;

// Whether a format is the content itself, kept at any size within the copy's total: text
// (CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT, CF_LOCALE), "HTML Format", rich text ("Rich Text Format",
// "Rich Text Format Without Objects", "RTF As Text"), images ("PNG", CF_DIB, CF_DIBV5), file lists
// (CF_HDROP) and the shell's formats (the CFSTR_ names of shlobj.h: "Shell IDList Array",
// "FileGroupDescriptorW", "FileContents", "Preferred DropEffect" ...). registeredName: the name
// a registered format (0xC000 and up) was registered under; ASCII case is ignored. Every other
// kept format, registered or standard (SYLK, DIF, TIFF, sound), is held to kKeptFormatMostBytes.
bool IsClipboardContentFormat(std::uint32_t format, std::u16string_view registeredName);

// The size of a copy of the clipboard as its formats are copied one by one, in the order the
// clipboard lists them.
class KeptClipboardSize {
public:
    // Whether a kept format is to be read at all. The image is kept once: of CF_DIB and CF_DIBV5, the
    // first listed (the owner's own: the system lists those it makes from it after it), as the
    // system makes the other from it again once the content is put back. Reading both would hold
    // the image twice and count it twice against the total.
    bool Reads(std::uint32_t format) const;

    // One more format of this many bytes in the copy (one that Reads). False when the clipboard is over what is kept
    // (this format over its limit, or the copy over kKeptClipboardMostBytes): nothing of it is kept.
    bool Add(std::uint32_t format, std::u16string_view registeredName, std::uint64_t bytes);

    // The bytes of the formats added so far.
    std::uint64_t Total() const { return total_; }

private:
    std::uint64_t total_ = 0;
    bool image_ = false;  // a device-independent image was added
};

}  // namespace ostrel
