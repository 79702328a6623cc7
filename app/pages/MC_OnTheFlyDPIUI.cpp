/*
 * Builds this panel's controls from its own numbered layout resource and gives its class name.
 */
#include "app/pages/MC_OnTheFlyDPIUI.h"

#include "app/pages/PageLayout.h"

namespace pelmo::app {

MC_OnTheFlyDPIUI::MC_OnTheFlyDPIUI()
{
    buildPageLayout(*this, kLayoutResource, nullptr);
}

std::string_view MC_OnTheFlyDPIUI::GetClass() const { return "MC_OnTheFlyDPIUI"; }

} // namespace pelmo::app
