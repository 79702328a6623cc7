/*
 * Turns layout element names into newly created page and sensor-panel controls for the dialog
 * builder, by comparing each name in turn against a fixed list.
 */
#include "app/pages/CDialogBuilderCallbackEx.h"

#include "app/pages/MC_OnTheFlyDPIUI.h"
#include "app/pages/MC_SensorDUVOUI.h"
#include "app/pages/MC_SensorLaserUI.h"
#include "app/pages/MC_SensorOpticalUI.h"
#include "app/pages/PelmoApplicationsUI.h"
#include "app/pages/PelmoMacroManageUI.h"
#include "app/pages/PelmoMainControlUI.h"
#include "app/pages/PelmoPerformanceUI.h"
#include "app/pages/PelmoSupportUI.h"

namespace pelmo::app {

// Each match allocates a fresh control with new, so every element of a given name gets its own
// object. Comparison runs top to bottom and stops at the first equal name.
ui::CControlUI* CDialogBuilderCallbackEx::CreateCustomControl(std::string_view elementName)
{
    // The five pages in tab order, the three sensor panels in sensor-mode
    // order, then the panel no layout uses.
    if (elementName == "PelmoMainControl")
        return new PelmoMainControlUI;
    if (elementName == "PelmoPerformance")
        return new PelmoPerformanceUI;
    if (elementName == "PelmoMacro")
        return new PelmoMacroManageUI;
    if (elementName == "PelmoSupport")
        return new PelmoSupportUI;
    if (elementName == "PelmoApplications")
        return new PelmoApplicationsUI;
    if (elementName == "OpticalSensor")
        return new MC_SensorOpticalUI;
    if (elementName == "DUVOSensor")
        return new MC_SensorDUVOUI;
    if (elementName == "LaserSensor")
        return new MC_SensorLaserUI;
    if (elementName == "OnTheFlyDPI")
        return new MC_OnTheFlyDPIUI;
    // Reached for any name not listed above, including names that differ only in case, such as
    // "pelmomaincontrol".
    return nullptr;
}

} // namespace pelmo::app
