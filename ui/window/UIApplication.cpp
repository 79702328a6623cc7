/*
 * Makes this object's resource settings, image-table registry and menu state the process-wide
 * instances while it lives, and clears them in reverse order when it is destroyed.
 */
#include "ui/window/UIApplication.h"

#include <cassert>

#include "ui/menu/CMenuUI.h"

namespace pelmo::ui {

UIApplication::UIApplication()
{
    assert(!UIResources::Installed() && "one UI application at a time");
    UIResources::Install(&resources_);
    ImageTable::InstallRegistry(&imageTables_);
    CMenuUI::InstallState(&menus_);
}

UIApplication::~UIApplication()
{
    CMenuUI::InstallState(nullptr);
    ImageTable::InstallRegistry(nullptr);
    UIResources::Install(nullptr);
}

} // namespace pelmo::ui
