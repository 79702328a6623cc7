#include "app/pages/PageLayout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/debug/DebugOutput.h"
#include "ui/builder/CLayoutBuilder.h"
#include "ui/core/CContainerUI.h"

namespace pelmo::app {

namespace {

// The layouts whose pages are being built right now, outermost first. Pages
// are built on the UI thread only.
std::vector<int>& layoutsInProgress()
{
    static std::vector<int> inProgress;
    return inProgress;
}

void reportEmptyPage(int resourceId, const std::string& reason)
{
    platform::debugOutput("Page layout " + std::to_string(resourceId) + " left empty: " + reason +
                          " (the program's layout resources are at fault; rebuild the program with that layout)");
}

} // namespace

void buildPageLayout(ui::CContainerUI& page, int resourceId, ui::IDialogBuilderCallback* callback)
{
    page.RemoveAll();
    std::vector<int>& inProgress = layoutsInProgress();
    if (std::find(inProgress.begin(), inProgress.end(), resourceId) != inProgress.end()) {
        reportEmptyPage(resourceId, "the layout contains its own page");
        return;
    }

    inProgress.push_back(resourceId);
    ui::CLayoutBuilder builder;
    ui::CControlUI* root = builder.Create(resourceId, "xml", callback);
    inProgress.pop_back();

    if (!root) {
        std::string reason = builder.GetLastErrorMessage();
        if (reason.empty())
            reason = "the layout has no control";
        else if (!builder.GetLastErrorLocation().empty())
            reason += " at " + builder.GetLastErrorLocation();
        reportEmptyPage(resourceId, reason);
        return;
    }
    if (!page.Add(root)) {
        delete root;
        reportEmptyPage(resourceId, "the page did not take its layout");
    }
}

} // namespace pelmo::app
