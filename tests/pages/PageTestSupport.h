#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PageLayoutResources.h"
#include "ui/core/CControlUI.h"
#include "ui/resources/ResourceModule.h"
#include "ui/resources/UIResources.h"

namespace pelmo::test {

// The page fixture layouts as the program module of the application object,
// which the test makes first (a headless screen brings one), for the life of
// this object: a main window (133) whose tabs hold the four pages, a main
// control page (134) with the three sensor panels, the panels (138, 139, 140,
// 164) and the performance page (135) each with one named label, a malformed
// support page (137) and no macro page (136).
struct PageLayouts {
    explicit PageLayouts(std::vector<ui::ResourceEntry> entries = embedded::PageLayoutResources())
        : program("/opt/pelmo/PelmoMice", std::move(entries))
    {
        ui::UIResources::SetProgramModule(&program);
    }
    ~PageLayouts() { ui::UIResources::SetProgramModule(nullptr); }
    PageLayouts(const PageLayouts&) = delete;
    PageLayouts& operator=(const PageLayouts&) = delete;

    ui::ResourceModule program;
};

// The first control named `name` in the tree under `control` (itself
// included), whether or not a manager knows the tree.
inline ui::CControlUI* findInTree(ui::CControlUI* control, std::string_view name)
{
    if (!control)
        return nullptr;
    struct Search {
        static ui::CControlUI* byName(ui::CControlUI* each, void* data)
        {
            return each->GetName() == *static_cast<std::string_view*>(data) ? each : nullptr;
        }
    };
    return control->LookupControl(&Search::byName, &name, ui::UIFIND_ALL);
}

} // namespace pelmo::test
