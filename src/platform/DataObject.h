#pragma once
// A small IDataObject that stores what SetData hands it and offers it to drop targets.
//
// Wine: the shell's own object (SHCreateDataObject) is not implemented there (it answers
// E_NOTIMPL), so this one is used on every system.
#include "platform/Win.h"

namespace ostrel::win {

// Makes a new, empty data object and returns it as the interface asked for (IUnknown or
// IDataObject), with one reference for the caller; *ppv is null on failure. The same role
// and signature as SHCreateDataObject's last two parameters.
//
// What the object does:
// - SetData takes TYMED_HGLOBAL media with no target device. With fRelease TRUE it takes the
//   medium over and frees it with ReleaseStgMedium when the format is set again, or when the
//   object is destroyed. With fRelease FALSE it keeps a copy of the block and the caller
//   keeps its own. One medium is kept per clipboard format and aspect.
// - A request matches on clipboard format and aspect and must allow TYMED_HGLOBAL; lindex is
//   not looked at (the content aspect has only "all of the data"); a target device is refused.
// - GetData hands out a new copy of the stored block, which the receiver owns and frees.
// - GetDataHere copies into the caller's block when it is large enough.
// - EnumFormatEtc lists the stored formats for DATADIR_GET; advise sinks are not supported.
HRESULT CreateEmptyDataObject(REFIID riid, void** ppv);

}  // namespace ostrel::win
