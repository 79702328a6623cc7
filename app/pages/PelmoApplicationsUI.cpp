/*
 * Builds the applications page from layout resource 141 with no builder callback, and reports its
 * class name.
 */
#include "app/pages/PelmoApplicationsUI.h"

#include "app/pages/PageLayout.h"

namespace pelmo::app {

PelmoApplicationsUI::PelmoApplicationsUI()
{
    buildPageLayout(*this, kLayoutResource, nullptr);
}

std::string_view PelmoApplicationsUI::GetClass() const { return "PelmoApplicationsUI"; }

} // namespace pelmo::app
