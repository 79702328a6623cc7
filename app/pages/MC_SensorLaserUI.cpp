/*
 * Builds this panel's controls from its own numbered layout resource and gives its class name.
 */
#include "app/pages/MC_SensorLaserUI.h"

#include "app/pages/PageLayout.h"

namespace pelmo::app {

MC_SensorLaserUI::MC_SensorLaserUI()
{
    buildPageLayout(*this, kLayoutResource, nullptr);
}

std::string_view MC_SensorLaserUI::GetClass() const { return "MC_SensorLaserUI"; }

} // namespace pelmo::app
