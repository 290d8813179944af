#pragma once
// IUnknown written once for the COM objects of the program.
#include "platform/Win.h"

#include <atomic>
#include <new>

namespace ostrel::win {

// The IUnknown of an object that offers the interfaces it is made with:
//
//     class DropSource final : public ComObject<IDropSource> { ... };
//
// QueryInterface answers IUnknown (always through the first interface, so that every query
// for it gives the same pointer) and each listed interface, and refuses everything else.
// AddRef and Release change the count atomically, from any thread; the last Release deletes
// the object. The count starts at zero: the first reference taken (a ComPtr, or a
// QueryInterface) owns a new object, so make it with new and hand it to one straight away.
template <typename First, typename... Others>
class ComObject : public First, public Others... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override
    {
        if (!ppv) return E_POINTER;
        *ppv = InterfaceFor(riid);
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    STDMETHODIMP_(ULONG) Release() noexcept override
    {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;
    // Only Release destroys the object; the derived class's destructor is reached through this one.
    virtual ~ComObject() = default;

private:
    // The interface table: the pointer that answers the identifier, or null.
    void* InterfaceFor(REFIID riid) noexcept
    {
        if (riid == __uuidof(IUnknown)) return static_cast<IUnknown*>(static_cast<First*>(this));
        return FirstMatch<First, Others...>(riid);
    }
    template <typename... Interfaces>
    void* FirstMatch(REFIID riid) noexcept
    {
        void* found = nullptr;
        (void)((riid == __uuidof(Interfaces) && (found = static_cast<Interfaces*>(this)) != nullptr) || ...);
        return found;
    }

    std::atomic<ULONG> refs_{0};
};

// Runs the body of a COM method that allocates, and turns what it throws into the method's
// failure code: no exception may leave a COM method.
template <typename Body>
HRESULT NoThrow(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace ostrel::win
