#pragma once

#include "ui/menu/MenuState.h"
#include "ui/resources/ImageTable.h"
#include "ui/resources/UIResources.h"

namespace pelmo::ui {

// What the UI framework shares across every window of a process, in one
// object that a program or a test makes before its first window and
// destroys after its last: the resource settings (modules, skin folder and
// archive), the registry of live image tables that a change of skin
// reloads, and the menus that are open. At most one lives at a time. Window
// systems are not part of it: each window and manager is given its own.
// Worker threads never touch it. The font system stays apart: it is a cache
// of immutable faces that every display may share.
class UIApplication {
public:
    UIApplication();
    ~UIApplication();
    UIApplication(const UIApplication&) = delete;
    UIApplication& operator=(const UIApplication&) = delete;

    UIResourceSettings& resources() { return resources_; }

private:
    UIResourceSettings resources_;
    ImageTableRegistry imageTables_;
    MenuState menus_;
};

} // namespace pelmo::ui
