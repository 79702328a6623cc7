/*
 * Builds this panel's controls from its own numbered layout resource and gives its class name.
 */
#include "app/pages/MC_SensorDUVOUI.h"

#include "app/pages/PageLayout.h"

namespace pelmo::app {

MC_SensorDUVOUI::MC_SensorDUVOUI()
{
    buildPageLayout(*this, kLayoutResource, nullptr);
}

std::string_view MC_SensorDUVOUI::GetClass() const { return "MC_SensorDUVOUI"; }

} // namespace pelmo::app
