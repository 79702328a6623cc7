/*
 * Builds this panel's controls from its own numbered layout resource and gives its class name.
 */
#include "app/pages/MC_SensorOpticalUI.h"

#include "app/pages/PageLayout.h"

namespace pelmo::app {

MC_SensorOpticalUI::MC_SensorOpticalUI()
{
    buildPageLayout(*this, kLayoutResource, nullptr);
}

std::string_view MC_SensorOpticalUI::GetClass() const { return "MC_SensorOpticalUI"; }

} // namespace pelmo::app
