#include "core/WindowClasses.h"

#include "core/AsciiCase.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace ostrel;

namespace {

// The class name for a failure's message (the names are ASCII; anything else shows as '?').
std::string Narrow(std::u16string_view name)
{
    std::string out;
    for (char16_t c : name) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

constexpr WindowTraits kOrdinary{};
constexpr WindowTraits kConsole{.leftMovesCaret = false};
constexpr WindowTraits kTerminalWithShiftInsert{.chord = PasteChord::ShiftInsert, .leftMovesCaret = false};

}  // namespace

TEST(WindowClasses, ShiftInsertForPuTTYAndMinttyNoCaretInConsolesTerminalsAndExcelsSheet)
{
    struct Case {
        std::u16string_view windowClass;
        WindowTraits traits;
    } cases[] = {
        // PuTTY and mintty read Ctrl+V as a character; the class in any ASCII case.
        {u"PuTTY", kTerminalWithShiftInsert},
        {u"putty", kTerminalWithShiftInsert},
        {u"PUTTY", kTerminalWithShiftInsert},
        {u"mintty", kTerminalWithShiftInsert},
        {u"MinTTY", kTerminalWithShiftInsert},
        // Consoles and the other terminals paste with Ctrl+V; Left goes to the program there, and
        // moves to another cell in Excel's sheet.
        {u"ConsoleWindowClass", kConsole},
        {u"consolewindowclass", kConsole},
        {u"CASCADIA_HOSTING_WINDOW_CLASS", kConsole},
        {u"VirtualConsoleClass", kConsole},
        {u"EXCEL7", kConsole},
        {u"excel7", kConsole},
        // Every other class, among them names that hold a known one or are held in one.
        {u"Notepad", kOrdinary},
        {u"Edit", kOrdinary},
        {u"RichEditD2DPT", kOrdinary},
        {u"Chrome_RenderWidgetHostHWND", kOrdinary},
        {u"_WwG", kOrdinary},
        {u"EXCEL6", kOrdinary},
        {u"PuTTYConfigBox", kOrdinary},
        {u"xPuTTY", kOrdinary},
        {u"ConsoleWindowClassX", kOrdinary},
        {u"", kOrdinary},
    };
    for (const Case& c : cases) {
        const WindowTraits traits = TraitsOfWindowClass(c.windowClass);
        EXPECT_EQ(traits.chord, c.traits.chord) << Narrow(c.windowClass);
        EXPECT_EQ(traits.leftMovesCaret, c.traits.leftMovesCaret) << Narrow(c.windowClass);
    }
}

TEST(WindowClasses, EachClassIsNamedOnce)
{
    // A row added for a class already named (in another ASCII case) would never be reached.
    for (size_t i = 0; i < std::size(kKnownWindowClasses); ++i)
        for (size_t j = i + 1; j < std::size(kKnownWindowClasses); ++j)
            EXPECT_FALSE(EqualsIgnoringAsciiCase(kKnownWindowClasses[i].name, kKnownWindowClasses[j].name))
                << Narrow(kKnownWindowClasses[i].name);
}
