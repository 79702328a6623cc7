#include "app/pages/PelmoMainControlUI.h"

#include "app/pages/CDialogBuilderCallbackEx.h"
#include "app/pages/PageLayout.h"

namespace pelmo::app {

PelmoMainControlUI::PelmoMainControlUI()
{
    // The sensor panels of this page's layout are custom elements too.
    CDialogBuilderCallbackEx callback;
    buildPageLayout(*this, kLayoutResource, &callback);
}

std::string_view PelmoMainControlUI::GetClass() const { return "PelmoMainControlUI"; }

} // namespace pelmo::app
