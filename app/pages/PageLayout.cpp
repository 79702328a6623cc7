#include "app/pages/PageLayout.h"

#include <algorithm>
#include <string>
#include <string_view>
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

// Marks one layout as being built for as long as it exists.
class LayoutInProgress {
public:
    explicit LayoutInProgress(int resourceId) { layoutsInProgress().push_back(resourceId); }
    ~LayoutInProgress() { layoutsInProgress().pop_back(); }
    LayoutInProgress(const LayoutInProgress&) = delete;
    LayoutInProgress& operator=(const LayoutInProgress&) = delete;
};

void reportEmptyPage(int resourceId, const std::string& reason)
{
    platform::debugOutput("Page layout " + std::to_string(resourceId) + " left empty: " + reason +
                          " (a fault of the layouts compiled into the program; the page shows nothing)");
}

// Why the builder gave no control, with the first line of the place it
// names when that adds anything to the message.
std::string buildFailure(const ui::CLayoutBuilder& builder, int resourceId)
{
    std::string reason = builder.GetLastErrorMessage();
    if (reason.empty())
        return "the layout has no control";
    std::string_view location = builder.GetLastErrorLocation();
    location = location.substr(0, location.find('\n'));
    if (!location.empty() && location != std::to_string(resourceId))
        reason += " at " + std::string(location);
    return reason;
}

} // namespace

void buildPageLayout(ui::CContainerUI& page, int resourceId, ui::IDialogBuilderCallback* callback)
{
    page.RemoveAll();
    const std::vector<int>& inProgress = layoutsInProgress();
    if (std::find(inProgress.begin(), inProgress.end(), resourceId) != inProgress.end()) {
        reportEmptyPage(resourceId, "the layout contains its own page");
        return;
    }

    ui::CLayoutBuilder builder;
    ui::CControlUI* root = nullptr;
    {
        LayoutInProgress building(resourceId);
        root = builder.Create(resourceId, "xml", callback);
    }

    if (!root) {
        reportEmptyPage(resourceId, buildFailure(builder, resourceId));
        return;
    }
    if (!page.Add(root)) {
        delete root;
        reportEmptyPage(resourceId, "the page did not take its layout");
    }
}

} // namespace pelmo::app
