// The IUnknown of the program's COM objects (src/platform/ComBase.h): one identity and one count.
#include "platform/ComBase.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

// An object of two interfaces that reports its destruction.
class TwoInterfaces final : public ostrel::win::ComObject<IDropSource, IDropSourceNotify> {
public:
    explicit TwoInterfaces(bool& destroyed) : destroyed_(destroyed) {}
    STDMETHODIMP QueryContinueDrag(BOOL, DWORD) override { return S_OK; }
    STDMETHODIMP GiveFeedback(DWORD) override { return S_OK; }
    STDMETHODIMP DragEnterTarget(HWND) override { return S_OK; }
    STDMETHODIMP DragLeaveTarget() override { return S_OK; }

private:
    // Private, so the tests cannot delete an object or put one on the stack: it goes only when its
    // last reference is released. The flag is held by reference and must outlive the object.
    ~TwoInterfaces() override { destroyed_ = true; }
    bool& destroyed_;
};

}  // namespace

TEST(ComObject, OneIdentityAndOneCountAcrossItsInterfaces)
{
    bool destroyed = false;
    auto* object = new TwoInterfaces(destroyed);
    ComPtr<IDropSource> source(object);  // the first reference owns the new object
    ComPtr<IDropSourceNotify> notify;
    ASSERT_EQ(source.As(&notify), S_OK);
    EXPECT_EQ(notify.Get(), static_cast<IDropSourceNotify*>(object));
    ComPtr<IUnknown> fromSource, fromNotify;
    ASSERT_EQ(source.As(&fromSource), S_OK);
    ASSERT_EQ(notify.As(&fromNotify), S_OK);
    EXPECT_EQ(fromSource.Get(), fromNotify.Get());  // one IUnknown, whichever interface is asked

    // Starts as a non-null value, so the null seen afterwards shows that the failed query cleared
    // it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(notify->QueryInterface(IID_IDataObject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(notify->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    // Four references are held here: source, notify, fromSource and fromNotify. Three go, which
    // leaves the count at 1 and the object alive.
    fromSource.Reset();
    fromNotify.Reset();
    source.Reset();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(notify.Reset(), 0u);  // the last reference, through the other interface
    EXPECT_TRUE(destroyed);
}

TEST(ComObject, CountsReferencesTakenOnManyThreads)
{
    bool destroyed = false;
    ComPtr<IDropSource> source(new TwoInterfaces(destroyed));
    constexpr int kThreads = 4, kEach = 100000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) source->AddRef();
            // Each thread releases only what it took itself, and source keeps one reference
            // throughout, so the count cannot reach zero while the threads run.
            for (int i = 0; i < kEach; ++i) source->Release();
            for (int i = 0; i < kEach; ++i) source->AddRef();
        });
    for (auto& t : threads) t.join();
    // Each thread leaves 100000 references behind: 1 + 4 * 100000 = 400001, and this Release
    // returns 400000. A lost update in the counting would show as another number. The loop below
    // starts at 1 because this call was the first of the 400000 releases, so source's own
    // reference remains.
    EXPECT_EQ(source->Release(), static_cast<ULONG>(kThreads * kEach));
    for (int i = 1; i < kThreads * kEach; ++i) source->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(source.Reset(), 0u);
    EXPECT_TRUE(destroyed);
}
