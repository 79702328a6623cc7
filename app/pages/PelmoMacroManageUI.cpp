/*
 * Builds the macro page from layout resource 136 with no builder callback, and reports its class
 * name.
 */
#include "app/pages/PelmoMacroManageUI.h"

#include "app/pages/PageLayout.h"

namespace pelmo::app {

PelmoMacroManageUI::PelmoMacroManageUI()
{
    buildPageLayout(*this, kLayoutResource, nullptr);
}

std::string_view PelmoMacroManageUI::GetClass() const { return "PelmoMacroManageUI"; }

} // namespace pelmo::app
