#include "platform/Hardening.h"
#include "platform/Win.h"

#include <gtest/gtest.h>

namespace {

// plant.dll lies beside this test program (tests/win/plant), where Windows' default search
// order looks first.
constexpr wchar_t kPlant[] = L"plant.dll";
constexpr int kPlantMarker = 0x504C4E54;

// The marker of the plant when a load by name found it; 0 when the load failed, with the error.
int LoadPlant(DWORD flags, DWORD* error)
{
    HMODULE module = flags ? ::LoadLibraryExW(kPlant, nullptr, flags) : ::LoadLibraryW(kPlant);
    *error = module ? ERROR_SUCCESS : ::GetLastError();
    if (!module) return 0;
    auto marker = reinterpret_cast<int (*)()>(::GetProcAddress(module, "PlantMarker"));
    const int result = marker ? marker() : -1;
    ::FreeLibrary(module);
    return result;
}

}  // namespace

// Each test runs in a process of its own: the restriction holds for the rest of the process.
TEST(LoadLibrariesFromSystemOnly, ADllBesideTheProgramIsNoLongerFoundByName)
{
    DWORD error = 0;
    ASSERT_EQ(LoadPlant(0, &error), kPlantMarker) << "the plant must be found before: error " << error;

    ASSERT_TRUE(ostrel::win::LoadLibrariesFromSystemOnly());
    EXPECT_EQ(LoadPlant(0, &error), 0);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // Asked for by its folder, it still loads: it is the search that leaves it out.
    EXPECT_EQ(LoadPlant(LOAD_LIBRARY_SEARCH_APPLICATION_DIR, &error), kPlantMarker) << error;

    // The system's own DLLs are found as before.
    HMODULE version = ::LoadLibraryW(L"version.dll");
    EXPECT_NE(version, nullptr);
    if (version) ::FreeLibrary(version);
}
