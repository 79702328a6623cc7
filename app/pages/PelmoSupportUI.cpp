/*
 * Builds the support page from layout resource 137 without a builder callback, and reports its
 * class name.
 */
#include "app/pages/PelmoSupportUI.h"

#include "app/pages/PageLayout.h"

namespace pelmo::app {

PelmoSupportUI::PelmoSupportUI()
{
    buildPageLayout(*this, kLayoutResource, nullptr);
}

std::string_view PelmoSupportUI::GetClass() const { return "PelmoSupportUI"; }

} // namespace pelmo::app
