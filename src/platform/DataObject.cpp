/*
 * Keeps data for clipboard formats as global memory blocks in a list and serves it through
 * IDataObject. SetData fills the list, either taking over the caller's medium or storing a copy.
 * GetData, GetDataHere and QueryGetData look entries up through Find, so they match requests by
 * the same rules. Blocks leave only as copies, so a receiver never holds the handle of a stored
 * one.
 */
#include "platform/DataObject.h"

#include "platform/ComBase.h"

#include <shlobj.h>

#include <cstring>
#include <new>
#include <vector>

namespace ostrel::win {
namespace {

// A copy of a whole global block, moveable as TYMED_HGLOBAL requires; null if it cannot be made.
HGLOBAL CopyGlobal(HGLOBAL source)
{
    // GlobalSize gives 0 for an invalid handle as well as for an empty block, so both end as null,
    // which the callers report as E_OUTOFMEMORY.
    SIZE_T size = ::GlobalSize(source);
    if (size == 0) return nullptr;
    UniqueGlobal copy(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!copy) return nullptr;
    GlobalLockGuard from(source);
    GlobalLockGuard to(copy.get());
    if (!from.get() || !to.get()) return nullptr;
    std::memcpy(to.get(), from.get(), size);
    return copy.release();
}

class DataObject final : public ComObject<IDataObject> {
public:
    // IDataObject
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium) return E_INVALIDARG;
        *medium = {};
        const Entry* entry = nullptr;
        if (HRESULT hr = Find(*format, entry); FAILED(hr)) return hr;
        HGLOBAL copy = CopyGlobal(entry->medium.hGlobal);
        if (!copy) return E_OUTOFMEMORY;
        // The receiver owns the copy and frees it with ReleaseStgMedium.
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium) return E_INVALIDARG;
        const Entry* entry = nullptr;
        if (HRESULT hr = Find(*format, entry); FAILED(hr)) return hr;
        if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) return DV_E_TYMED;
        SIZE_T size = ::GlobalSize(entry->medium.hGlobal);
        // Checked before anything is written: with 100 bytes stored and a caller's block of 64,
        // the caller's block stays as it was.
        if (::GlobalSize(medium->hGlobal) < size) return STG_E_MEDIUMFULL;
        GlobalLockGuard from(entry->medium.hGlobal);
        GlobalLockGuard to(medium->hGlobal);
        if (!from.get() || !to.get()) return E_OUTOFMEMORY;
        std::memcpy(to.get(), from.get(), size);
        return S_OK;
    }
    STDMETHODIMP QueryGetData(FORMATETC* format) override
    {
        if (!format) return E_INVALIDARG;
        const Entry* entry = nullptr;
        return Find(*format, entry);
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override
    {
        if (!in || !out) return E_INVALIDARG;
        *out = *in;
        out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override
    {
        if (!format || !medium) return E_INVALIDARG;
        if (format->ptd) return DV_E_FORMATETC;
        // A medium is one kind of storage, so tymed is compared whole here, while Find tests one
        // bit: TYMED_HGLOBAL | TYMED_ISTREAM (1 | 4 = 5) is refused here but accepted in a
        // request.
        if (format->tymed != TYMED_HGLOBAL || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) return DV_E_TYMED;

        // A plain copy of the struct, handle and pUnkForRelease included. With release TRUE the
        // block becomes this object's only on S_OK; a failing return leaves it with the caller.
        STGMEDIUM kept = *medium;
        if (!release) {
            // The caller keeps its medium; this object keeps a copy that it alone frees.
            kept.hGlobal = CopyGlobal(medium->hGlobal);
            kept.pUnkForRelease = nullptr;
            if (!kept.hGlobal) return E_OUTOFMEMORY;
        }
        FORMATETC keptFormat = *format;
        keptFormat.tymed = TYMED_HGLOBAL;
        // The new medium is complete before the old one is released, so a failed copy leaves the
        // earlier data in place.
        for (Entry& e : entries_) {
            if (e.format.cfFormat == format->cfFormat && e.format.dwAspect == format->dwAspect) {
                ::ReleaseStgMedium(&e.medium);
                e = {keptFormat, kept};
                return S_OK;
            }
        }
        try {
            entries_.push_back({keptFormat, kept});
        } catch (const std::bad_alloc&) {
            // Not taken over after all: a copy of ours goes, the caller's medium stays the caller's.
            if (!release) ::ReleaseStgMedium(&kept);
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** result) override
    {
        if (!result) return E_INVALIDARG;
        *result = nullptr;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        return NoThrow([&] {
            std::vector<FORMATETC> formats;
            for (const Entry& e : entries_) formats.push_back(e.format);
            return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), result);
        });
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // Entry has no destructor, so copies made as the vector grows free nothing; SetData releases a
    // medium it replaces, and ~DataObject the rest.
    struct Entry {
        FORMATETC format;
        STGMEDIUM medium;
    };

    ~DataObject() override
    {
        for (Entry& e : entries_) ::ReleaseStgMedium(&e.medium);
    }

    // The stored entry that can answer a request for this format, or why none can.
    HRESULT Find(const FORMATETC& format, const Entry*& found) const
    {
        // found is set only with S_OK and points into entries_, so it must not be used after a
        // SetData, which may move or overwrite the entries.
        if (format.ptd) return DV_E_FORMATETC;
        bool formatKnown = false;
        for (const Entry& e : entries_) {
            if (e.format.cfFormat != format.cfFormat) continue;
            formatKnown = true;
            if (e.format.dwAspect != format.dwAspect) continue;
            if (!(format.tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
            found = &e;
            return S_OK;
        }
        // With only CF_HDROP stored for DVASPECT_CONTENT, a request for it as DVASPECT_ICON gives
        // DV_E_DVASPECT, and one for CF_UNICODETEXT gives DV_E_FORMATETC.
        return formatKnown ? DV_E_DVASPECT : DV_E_FORMATETC;
    }

    std::vector<Entry> entries_;
};

}  // namespace

HRESULT CreateEmptyDataObject(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // This function's reference owns the new object until QueryInterface adds the caller's;
    // it goes at the return, destroying the object if the interface was refused.
    ComPtr<DataObject> object(new (std::nothrow) DataObject());
    if (!object) return E_OUTOFMEMORY;
    // The count goes from 1 to 2 on success and back to 1 at the return; a refusal lets it fall
    // from 1 to 0.
    return object->QueryInterface(riid, ppv);
}

}  // namespace ostrel::win
