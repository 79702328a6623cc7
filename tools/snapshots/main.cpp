#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "SnapshotSession.h"
#include "app/link/LinkResult.h"
#include "app/pages/ControlNames.h"
#include "app/popups/CMessageBoxWnd.h"
#include "app/popups/CPopupMessageWnd.h"
#include "app/shell/ConnectNotice.h"
#include "app/texts/MainWindowTexts.h"
#include "app/texts/TextTable.h"
#include "platform/hid/HidrawBackend.h"
#include "platform/system/InstallLayout.h"
#include "platform/window/WindowMessages.h"

// pelmo-snapshots [--language LIST] [--scene LIST] OUTDIR: pictures of every
// page, sensor tab, popup and message box of the desktop program in each of
// its four languages, taken on the headless display against the emulated
// mouse, as OUTDIR/<language>-<scene>.png. Reviewers of the look use them
// all; scripts/update-images picks the README's with the two options.

namespace {

using pelmo::tools::SnapshotSession;
namespace n = pelmo::app::names;
using Popup = pelmo::app::CPopupMessageWnd;
using Box = pelmo::app::CMessageBoxWnd;

// One picture: how to bring the window there from its first page. A scene
// whose window or popup does not exist yet shows what the click does today;
// a new page or popup is one more line here. A scene whose control is
// missing or hidden fails, so a picture never shows the wrong window silently.
struct Scene {
    std::string_view name;
    std::function<bool(SnapshotSession&)> open;
};

const Scene kScenes[] = {
    {"page-main-control", [](SnapshotSession&) { return true; }},
    {"page-performance", [](SnapshotSession& s) { return s.click(n::kPerformanceBtn.name); }},
    {"page-macro", [](SnapshotSession& s) { return s.click(n::kMacroManageBtn.name); }},
    // A new macro recorded from typed keys, with a fixed delay so that the
    // picture is the same on every run; a second, empty macro shows the
    // chosen row next to one that is not. The macros stay for later scenes.
    {"macro-recorded",
     [](SnapshotSession& s) {
         if (!s.click(n::kMacroManageBtn.name) || !s.click(n::kMacroNewBtn.name) || !s.click(n::kMacroNewBtn.name)
             || !s.clickItem(n::kMacroNameList.name, 0) || !s.click(n::kInsertDefaultDelayOption.name)
             || !s.setText(n::kDefaultDelayTimeEdit.name, "50") || !s.click(n::kMacroRecordBtn.name))
             return false;
         for (unsigned key : {'H', 'I'})
             s.pressKey(key);
         return s.click(n::kMacroRecordStopBtn.name);
     }},
    {"page-support", [](SnapshotSession& s) { return s.click(n::kTechSupportBtn.name); }},
    {"page-applications", [](SnapshotSession& s) { return s.click(n::kApplicationsBtn.name); }},
    // The applications with a window open, offered for a new rule.
    {"applications-add",
     [](SnapshotSession& s) { return s.click(n::kApplicationsBtn.name) && s.click(n::kAppAddCmb.name); }},
    {"sensor-optical", [](SnapshotSession& s) { return s.click(n::kSensorOpticalBtn.name); }},
    {"sensor-duvo", [](SnapshotSession& s) { return s.click(n::kSensorDuvoBtn.name); }},
    {"sensor-laser", [](SnapshotSession& s) { return s.click(n::kSensorLaserBtn.name); }},
    {"profile-3", [](SnapshotSession& s) { return s.click(n::kProfileOptions[2].name); }},
    // A double-click on a profile button opens its name box.
    {"profile-rename",
     [](SnapshotSession& s) { return s.click(n::kProfileOptions[1].name) && s.click(n::kProfileOptions[1].name); }},
    {"language-box", [](SnapshotSession& s) { return s.click(n::kSelectLanguageCmb.name); }},
    {"assignment-menu", [](SnapshotSession& s) { return s.click(n::kAssignmentButtons[1].name); }},
    // The first group opened by the keys: its row stays marked beside the
    // sub-menu, whose first row the keys are on.
    {"assignment-submenu",
     [](SnapshotSession& s) {
         if (!s.click(n::kAssignmentButtons[1].name))
             return false;
         s.pressKey(pelmo::platform::VK_DOWN);
         s.pressKey(pelmo::platform::VK_RIGHT);
         return true;
     }},
    // A macro given to the fourth button through the menu's keys.
    {"macro-play-option",
     [](SnapshotSession& s) {
         if (!s.click(n::kMacroManageBtn.name) || !s.click(n::kMacroNewBtn.name) || !s.click(n::kMainControlBtn.name)
             || !s.click(n::kAssignmentButtons[3].name))
             return false;
         for (unsigned key : {pelmo::platform::VK_DOWN, pelmo::platform::VK_DOWN, pelmo::platform::VK_DOWN,
                              pelmo::platform::VK_RIGHT, pelmo::platform::VK_RETURN})
             s.pressKey(key);
         return true;
     }},
    {"popup-apply", [](SnapshotSession& s) { return s.click(n::kProfileOkBtn.name); }},
    {"popup-master-reset", [](SnapshotSession& s) { return s.click(n::kMasterResetBtn.name); }},
    {"popup-exit", [](SnapshotSession& s) { return s.click(n::kQuitBtn.name); }},
    {"popup-not-detected", [](SnapshotSession& s) { return s.openPopup(Popup::kNotDetected); }},
    {"message-macro-limit", [](SnapshotSession& s) { return s.openMessageBox(Box::kMacroOverMax); }},
    {"message-repeat-count", [](SnapshotSession& s) { return s.openMessageBox(Box::kRepeatCount); }},
};

// The window layer's own message box with the texts the program shows in
// it; taken apart from the scenes because it is photographed while its own
// modal loop runs.
struct Notice {
    std::string_view name;
    pelmo::app::MainWindowText text;
    pelmo::platform::MessageIcon icon;
};
constexpr Notice kNotices[] = {
    {"notice-no-profile", pelmo::app::MainWindowText::NoProfileHint, pelmo::platform::MessageIcon::Error},
    {"notice-applied", pelmo::app::MainWindowText::ApplyDone, pelmo::platform::MessageIcon::Information},
    {"notice-apply-busy", pelmo::app::MainWindowText::ApplyWhileBusy, pelmo::platform::MessageIcon::Information},
};
// The same box telling a user that the system does not let them open the
// mouse, as this tree would tell it.
constexpr std::string_view kAccessScene = "notice-no-access";

// The file name part of each language index, named as the skins' word
// tables name the languages. A stored German starts in Simplified Chinese,
// as the program does, so the German pictures show that.
constexpr std::array<std::string_view, 4> kLanguageNames = {"en", "zh-hant", "zh-hans", "de"};

// What to take, from the command line.
struct Choice {
    std::filesystem::path out;
    std::vector<std::uint8_t> languages;
    std::set<std::string, std::less<>> scenes;
};

[[nodiscard]] bool isScene(std::string_view name)
{
    return name == kAccessScene
        || std::any_of(std::begin(kNotices), std::end(kNotices), [&](const Notice& each) { return each.name == name; })
        || std::any_of(std::begin(kScenes), std::end(kScenes), [&](const Scene& s) { return s.name == name; });
}

// Adds each comma-separated name of `list` through `add`; false, with
// `error` set, at the first name `add` does not know.
[[nodiscard]] bool forEachName(std::string_view list, std::string_view option, std::string* error,
                 const std::function<bool(std::string_view)>& add)
{
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view name = list.substr(start, end - start);
        if (!add(name)) {
            *error = "unknown " + std::string(option) + " \"" + std::string(name) + "\"";
            return false;
        }
        start = end + 1;
    }
    return true;
}

int usage(FILE* stream)
{
    std::fprintf(stream, "usage: pelmo-snapshots [--language LIST] [--scene LIST] OUTDIR\n"
                         "Writes PNG pictures of PelmoMice's pages, sensor tabs, popups and message boxes,\n"
                         "on the headless display against the emulated mouse, as OUTDIR/LANGUAGE-SCENE.png.\n"
                         "LIST is comma-separated; by default every language and every scene.\n"
                         "  languages:");
    for (std::string_view language : kLanguageNames)
        std::fprintf(stream, " %.*s", static_cast<int>(language.size()), language.data());
    std::fprintf(stream, "\n  scenes:");
    for (const Scene& scene : kScenes)
        std::fprintf(stream, " %.*s", static_cast<int>(scene.name.size()), scene.name.data());
    for (const Notice& notice : kNotices)
        std::fprintf(stream, " %.*s", static_cast<int>(notice.name.size()), notice.name.data());
    std::fprintf(stream, " %.*s\n", static_cast<int>(kAccessScene.size()), kAccessScene.data());
    return stream == stdout ? 0 : 2;
}

// Reads the command line into `choice`; false, with `error` set (empty for
// a plain usage error), when it cannot be understood.
[[nodiscard]] bool parse(int argc, char** argv, Choice& choice, std::string* error)
{
    std::optional<std::string_view> languages;
    std::optional<std::string_view> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::optional<std::string_view>* list = arg == "--language" ? &languages : arg == "--scene" ? &scenes : nullptr;
        if (list) {
            if (i + 1 == argc || list->has_value())
                return false;
            *list = argv[++i];
        } else if (arg.starts_with("-") || !choice.out.empty()) {
            return false;
        } else {
            choice.out = arg;
        }
    }
    if (choice.out.empty())
        return false;
    if (!languages) {
        for (std::uint8_t language = 0; language < kLanguageNames.size(); ++language)
            choice.languages.push_back(language);
    } else if (!forEachName(*languages, "language", error, [&](std::string_view name) {
                   auto found = std::find(kLanguageNames.begin(), kLanguageNames.end(), name);
                   if (found == kLanguageNames.end())
                       return false;
                   const auto index = static_cast<std::uint8_t>(found - kLanguageNames.begin());
                   if (std::find(choice.languages.begin(), choice.languages.end(), index) == choice.languages.end())
                       choice.languages.push_back(index);
                   return true;
               })) {
        return false;
    }
    if (!scenes) {
        for (const Scene& scene : kScenes)
            choice.scenes.emplace(scene.name);
        for (const Notice& notice : kNotices)
            choice.scenes.emplace(notice.name);
        choice.scenes.emplace(kAccessScene);
    } else if (!forEachName(*scenes, "scene", error, [&](std::string_view name) {
                   if (!isScene(name))
                       return false;
                   choice.scenes.emplace(name);
                   return true;
               })) {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace pelmo;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h")
            return usage(stdout);
    Choice choice;
    std::string wrong;
    if (!parse(argc, argv, choice, &wrong)) {
        if (!wrong.empty())
            std::fprintf(stderr, "pelmo-snapshots: %s\n", wrong.c_str());
        return usage(stderr);
    }
    const std::filesystem::path& out = choice.out;
    std::error_code failure;
    std::filesystem::create_directories(out / "homes", failure);
    if (failure) {
        std::fprintf(stderr, "pelmo-snapshots: cannot make %s: %s\n", out.c_str(), failure.message().c_str());
        return 1;
    }
    int written = 0;
    int failed = 0;
    for (std::uint8_t language : choice.languages) {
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
            if (!choice.scenes.contains(scene.name))
                continue;
            if (scene.open(session)) {
                save(scene.name);
            } else {
                std::fprintf(stderr, "pelmo-snapshots: scene %.*s: a control it uses is missing or hidden\n",
                             static_cast<int>(scene.name.size()), scene.name.data());
                ++failed;
            }
            if (!session.reset()) {
                std::fprintf(stderr, "pelmo-snapshots: cannot go back to the first page after %.*s\n",
                             static_cast<int>(scene.name.size()), scene.name.data());
                ++failed;
                break;
            }
        }
        for (const Notice& notice : kNotices)
            if (choice.scenes.contains(notice.name))
                session.showNotice("Notice by App", app::text(app::MainWindowTextTable, notice.text, language),
                                   notice.icon, [&] { save(notice.name); });
        if (choice.scenes.contains(kAccessScene)) {
            app::LinkResult refused = app::LinkResult::notOpened();
            refused.openProblem = platform::describeHidrawOpenFailure("/dev/hidraw3", EACCES);
            refused.accessDenied = true;
            const platform::InstallLayout& layout = platform::InstallLayout::current();
            if (auto notice = app::accessNotice(refused, language, layout, layout.udevRuleInstalled()))
                session.showNotice("Notice by App", notice->text, notice->icon, [&] { save(kAccessScene); });
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(out / "homes", ignored);
    std::fprintf(stderr, "pelmo-snapshots: %d pictures in %s%s\n", written, out.c_str(),
                 failed ? ", some failed (see above)" : "");
    return failed ? 1 : 0;
}
