#pragma once
// A seam of the program (a global function pointer that a test points at a stand-in) set for a
// scope: what it held is put back at the scope's end, also when a failed assertion leaves the test
// early, so that no stand-in is left for the next test.
#include <type_traits>
#include <utility>

namespace ostrel::test {

template <typename Seam>
class ScopedOverride {
public:
    ScopedOverride(Seam& seam, std::type_identity_t<Seam> standIn) : seam_(seam), saved_(std::exchange(seam, standIn))
    {
    }
    ~ScopedOverride() { seam_ = saved_; }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Seam& seam_;
    Seam saved_;
};

}  // namespace ostrel::test
