#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/shell/CPelmoMainWnd.h"
#include "app/shell/CPelmoMiceApp.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/WindowMessageBox.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WindowSystem.h"

// Wires the program together: the command line, the display, the messages
// and the application; everything else is the application's.
int main(int argc, char** argv)
{
    using namespace pelmo;
    const app::CommandLine options = app::CommandLine::parse(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "PelmoMice: %s\n%s", options.error.c_str(), app::CommandLine::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(app::CommandLine::usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("PelmoMice %s\n", PELMO_VERSION);
        return 0;
    }
    if (auto problem = options.fileProblem()) {
        std::fprintf(stderr, "PelmoMice: %s\n", problem->c_str());
        return 1;
    }
    std::string error;
    std::unique_ptr<platform::WindowSystem> windows =
        platform::WindowSystem::open(platform::WindowSystem::Choice::FromEnvironment, {}, &error);
    if (!windows) {
        std::fprintf(stderr, "PelmoMice: %s (set PELMO_DISPLAY=headless to run without a screen)\n", error.c_str());
        return 1;
    }
    // A program without a screen still keeps real time, and tells its
    // messages on standard error: nobody could answer a box there.
    auto* headless = dynamic_cast<platform::HeadlessDisplay*>(&windows->backend());
    if (headless)
        headless->useRealClock();
    platform::StderrMessageBox printed("PelmoMice: ");
    platform::WindowMessageBox boxes(*windows);
    platform::MessageBox& messages = headless ? static_cast<platform::MessageBox&>(printed) : boxes;
    app::CPelmoMiceApp application(options);
    if (!application.InitInstance(std::move(windows), messages)) {
        // A second start has done its work when the running instance came to
        // the front or the user was told about it; a picture was not taken.
        return application.AnotherInstanceRuns() && options.snapshot.empty() ? 0 : 1;
    }
    boxes.setOwner(application.MainWindow().GetHWND());
    if (!options.snapshot.empty()) {
        if (!application.Snapshot(options.snapshot, 10000, &error)) {
            std::fprintf(stderr, "PelmoMice: cannot save the picture: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", options.snapshot.c_str());
        return 0;
    }
    return application.Run();
}
