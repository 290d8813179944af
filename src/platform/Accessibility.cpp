/*
 * Naming goes through a replaceable function pointer whose default creates an in-process
 * annotation service object for each call and turns the COM results into a plain bool.
 */
#include "platform/Accessibility.h"

#include <oleacc.h>
#include <wrl/client.h>

namespace ostrel::win {

AccessibleNamer accessibleNamer = NameForScreenReaders;

bool NameForScreenReaders(HWND hwnd, const wchar_t* name)
{
    Microsoft::WRL::ComPtr<IAccPropServices> services;
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                  reinterpret_cast<void**>(services.GetAddressOf()))))
        return false;
    // Only the name property is cleared, so other annotations on the same window stay.
    if (!name) {
        MSAAPROPID props[] = {PROPID_ACC_NAME};
        return SUCCEEDED(services->ClearHwndProps(hwnd, OBJID_CLIENT, CHILDID_SELF, props, 1));
    }
    return SUCCEEDED(services->SetHwndPropStr(hwnd, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, name));
}

}  // namespace ostrel::win
