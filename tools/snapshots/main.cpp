#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "SnapshotSession.h"
#include "app/pages/ControlNames.h"
#include "app/popups/CMessageBoxWnd.h"
#include "app/popups/CPopupMessageWnd.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/TextTable.h"
#include "platform/window/WindowMessages.h"

// pelmo-snapshots OUTDIR: pictures of every page, sensor tab, popup and
// message box of the desktop program in each of its four languages, taken on
// the headless display against the emulated mouse, as
// OUTDIR/<language>-<scene>.png. Reviewers of the look and the README use them.

namespace {

using pelmo::tools::SnapshotSession;
namespace n = pelmo::app::names;
using Popup = pelmo::app::CPopupMessageWnd;
using Box = pelmo::app::CMessageBoxWnd;

// One picture: how to bring the window there from its first page. A scene
// whose window or popup does not exist yet shows what the click does today;
// a new page or popup is one more line here.
struct Scene {
    std::string_view name;
    std::function<void(SnapshotSession&)> open;
};

const Scene kScenes[] = {
    {"page-main-control", [](SnapshotSession&) {}},
    {"page-performance", [](SnapshotSession& s) { s.click(n::kPerformanceBtn.name); }},
    {"page-macro", [](SnapshotSession& s) { s.click(n::kMacroManageBtn.name); }},
    {"page-support", [](SnapshotSession& s) { s.click(n::kTechSupportBtn.name); }},
    {"sensor-optical", [](SnapshotSession& s) { s.click(n::kSensorOpticalBtn.name); }},
    {"sensor-duvo", [](SnapshotSession& s) { s.click(n::kSensorDuvoBtn.name); }},
    {"sensor-laser", [](SnapshotSession& s) { s.click(n::kSensorLaserBtn.name); }},
    {"profile-3", [](SnapshotSession& s) { s.click(n::kProfileOptions[2].name); }},
    {"language-box", [](SnapshotSession& s) { s.click(n::kSelectLanguageCmb.name); }},
    {"assignment-menu", [](SnapshotSession& s) { s.click(n::kAssignmentButtons[1].name); }},
    {"popup-apply", [](SnapshotSession& s) { s.click(n::kProfileOkBtn.name); }},
    {"popup-master-reset", [](SnapshotSession& s) { s.click(n::kMasterResetBtn.name); }},
    {"popup-exit", [](SnapshotSession& s) { s.click(n::kQuitBtn.name); }},
    {"popup-not-detected", [](SnapshotSession& s) { s.openPopup(Popup::kNotDetected); }},
    {"message-macro-limit", [](SnapshotSession& s) { s.openMessageBox(Box::kMacroOverMax); }},
    {"message-repeat-count", [](SnapshotSession& s) { s.openMessageBox(Box::kRepeatCount); }},
};

// The file name part of each language index.
constexpr std::array<std::string_view, 4> kLanguageNames = {"en", "zh-tw", "zh-cn", "de"};

} // namespace

int main(int argc, char** argv)
{
    using namespace pelmo;
    if (argc != 2 || std::string_view(argv[1]).starts_with("-")) {
        std::fprintf(stderr, "usage: pelmo-snapshots OUTDIR\n"
                             "Writes PNG pictures of every page, sensor tab, popup and message box of\n"
                             "PelmoMice in each language, on the headless display against the emulated mouse.\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code failure;
    std::filesystem::create_directories(out / "homes", failure);
    if (failure) {
        std::fprintf(stderr, "pelmo-snapshots: cannot make %s: %s\n", out.c_str(), failure.message().c_str());
        return 1;
    }
    int written = 0;
    int failed = 0;
    for (std::uint8_t language = 0; language < kLanguageNames.size(); ++language) {
        const std::string prefix = (out / kLanguageNames[language]).string() + "-";
        SnapshotSession session(language, (out / "homes" / kLanguageNames[language]).string());
        std::string error;
        if (!session.start(&error)) {
            std::fprintf(stderr, "pelmo-snapshots: %s: %s\n", kLanguageNames[language].data(), error.c_str());
            ++failed;
            continue;
        }
        auto save = [&](std::string_view scene) {
            const std::string path = prefix + std::string(scene) + ".png";
            std::string why;
            if (session.save(path, &why)) {
                std::printf("%s\n", path.c_str());
                ++written;
            } else {
                std::fprintf(stderr, "pelmo-snapshots: cannot write %s: %s\n", path.c_str(), why.c_str());
                ++failed;
            }
        };
        for (const Scene& scene : kScenes) {
            scene.open(session);
            save(scene.name);
            session.reset();
        }
        // The window layer's own message box, with a text the program shows in it.
        session.showNotice("Notice by App",
                           app::text(app::MainWindowTextTable, app::MainWindowText::NoProfileHint, language),
                           [&] { save("notice-no-profile"); });
    }
    std::error_code ignored;
    std::filesystem::remove_all(out / "homes", ignored);
    std::fprintf(stderr, "pelmo-snapshots: %d pictures in %s%s\n", written, out.c_str(),
                 failed ? ", some failed (see above)" : "");
    return failed ? 1 : 0;
}
