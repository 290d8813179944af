// The data object of the drag (src/platform/DataObject): what it takes, hands out and lets go.
#include "platform/DataObject.h"
#include "support/win/OleThread.h"
#include "support/win/TextMedium.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Microsoft::WRL::ComPtr;
using ostrel::test::BlockBytes;
using ostrel::test::OleThread;
using ostrel::test::TextFormat;
using ostrel::win::CreateEmptyDataObject;

namespace {

// Copies the bytes without a terminating null. The caller frees the block, unless a medium hands
// it over.
HGLOBAL BlockWith(const std::string& bytes)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ostrel::win::GlobalLockGuard lock(h);
    std::memcpy(lock.get(), bytes.data(), bytes.size());
    return h;
}

// An IUnknown that only counts the Releases it receives: handed over as pUnkForRelease, it
// shows when a data object lets a medium go.
class ReleaseCounter final : public IUnknown {
public:
    int releases = 0;
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        // Refuses even IUnknown: a holder can only add and release references through the pointer
        // it was given.
        return E_NOINTERFACE;
    }
    // The counts returned are constants, as the counter lives on the test's stack and no Release
    // destroys it. It must therefore outlive the data object that holds it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ++releases;
        return 1;
    }
};

}  // namespace

TEST_F(OleThread, DataObjectAnswersOnlyItsOwnInterfaces)
{
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&unknown)), S_OK);
    ComPtr<IDataObject> data;
    EXPECT_EQ(unknown.As(&data), S_OK);
    ComPtr<IDropSource> source;
    void* raw = reinterpret_cast<void*>(1);
    // raw is non-null beforehand, so the null after the call shows that the refusal wrote to it.
    EXPECT_EQ(unknown->QueryInterface(IID_IDropSource, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr);
    // The factory makes the object and asks it for the interface in one call, so an unsupported
    // one must fail here just as it does in QueryInterface.
    EXPECT_EQ(CreateEmptyDataObject(IID_IDropSource, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr);

    // Empty when made.
    FORMATETC format = TextFormat();
    EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);
    ComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got{};
    // Not zero beforehand, so the 0 below must have been written by Next. S_FALSE says that fewer
    // formats came than were asked for.
    ULONG n = 5;
    EXPECT_EQ(formats->Next(1, &got, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);

    FORMATETC canonical{};
    EXPECT_EQ(data->GetCanonicalFormatEtc(&format, &canonical), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(canonical.ptd, nullptr);
    DWORD connection = 0;
    EXPECT_EQ(data->DAdvise(&format, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    // No connection was ever made, so the 1 is an arbitrary number: the refusal does not depend on
    // it.
    EXPECT_EQ(data->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
    IEnumSTATDATA* advises = nullptr;
    EXPECT_EQ(data->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);
}

TEST_F(OleThread, DataObjectReleasesATakenOverMediumWhenReplacedAndWhenDestroyed)
{
    ComPtr<IDataObject> data;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&data)), S_OK);
    // With pUnkForRelease set, ReleaseStgMedium releases that object instead of freeing the
    // block, so the counters show exactly when the data object lets each medium go.
    ReleaseCounter first, second;
    HGLOBAL firstBlock = BlockWith("one");
    HGLOBAL secondBlock = BlockWith("two");
    FORMATETC format = TextFormat();
    STGMEDIUM medium{TYMED_HGLOBAL, {.hGlobal = firstBlock}, &first};
    // TRUE hands the medium over once SetData succeeds; from then on the data object decides when
    // it is released.
    ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
    EXPECT_EQ(first.releases, 0);

    medium = {TYMED_HGLOBAL, {.hGlobal = secondBlock}, &second};
    // The same format again takes the place of the first entry, so the first medium is released
    // now and not only when the object dies.
    ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(second.releases, 0);

    STGMEDIUM got{};
    ASSERT_EQ(data->GetData(&format, &got), S_OK);
    EXPECT_NE(got.hGlobal, secondBlock);  // a copy the receiver owns
    EXPECT_EQ(BlockBytes(got.hGlobal), "two");
    ::ReleaseStgMedium(&got);

    // Done by hand while the counters still exist: data is declared before them and would
    // otherwise be destroyed after them. The first count stays at 1, which shows that a replaced
    // medium is not released twice.
    data.Reset();
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(second.releases, 1);
    ::GlobalFree(firstBlock);
    ::GlobalFree(secondBlock);
}

TEST_F(OleThread, DataObjectCopiesAMediumItDoesNotTakeOver)
{
    ComPtr<IDataObject> data;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&data)), S_OK);
    ReleaseCounter counter;
    HGLOBAL block = BlockWith("kept by the caller");
    FORMATETC format = TextFormat();
    STGMEDIUM medium{TYMED_HGLOBAL, {.hGlobal = block}, &counter};
    // FALSE leaves the medium with the caller, so the data object has to copy the bytes to be able
    // to hand them out later.
    ASSERT_EQ(data->SetData(&format, &medium, FALSE), S_OK);

    // GetDataHere: into a block large enough, and not into one too small.
    HGLOBAL big = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    // 4 bytes against the 18 of the text, so the copy cannot fit.
    HGLOBAL tiny = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    STGMEDIUM here{TYMED_HGLOBAL, {.hGlobal = big}, nullptr};
    EXPECT_EQ(data->GetDataHere(&format, &here), S_OK);
    // The block has 64 bytes and the text 18, so only the front is compared.
    EXPECT_EQ(BlockBytes(big).substr(0, 18), "kept by the caller");
    here.hGlobal = tiny;
    EXPECT_EQ(data->GetDataHere(&format, &here), STG_E_MEDIUMFULL);
    ::GlobalFree(big);
    ::GlobalFree(tiny);

    data.Reset();
    // Neither the copying nor the end of the data object may release the caller's medium: the
    // count stays 0 and the block is still readable.
    EXPECT_EQ(counter.releases, 0);
    EXPECT_EQ(BlockBytes(block), "kept by the caller");
    ::GlobalFree(block);
}

TEST_F(OleThread, DataObjectRefusesMediaItCannotHandOut)
{
    ComPtr<IDataObject> data;
    ASSERT_EQ(CreateEmptyDataObject(IID_PPV_ARGS(&data)), S_OK);
    FORMATETC format = TextFormat();
    // The format is one the object accepts, but there is no block behind it.
    STGMEDIUM none{TYMED_HGLOBAL, {.hGlobal = nullptr}, nullptr};
    EXPECT_EQ(data->SetData(&format, &none, TRUE), DV_E_TYMED);
    FORMATETC stream{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    // Format and medium agree on the stream, so the refusal is not about a mismatch between the
    // two.
    STGMEDIUM streamMedium{TYMED_ISTREAM, {.pstm = nullptr}, nullptr};
    EXPECT_EQ(data->SetData(&stream, &streamMedium, TRUE), DV_E_TYMED);
    // The refused calls left no entry behind: the object answers as an empty one does.
    EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);
}
