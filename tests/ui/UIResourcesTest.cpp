/*
 * Checks UIResources' static folder and module settings: how a skin folder gets its trailing
 * separator, how the module folder comes from the program module's path, and how the layout module
 * falls back to the program module. Each test builds a new UIApplication through the fixture, and
 * the settings are read back through UIResources' static calls.
 */
#include <gtest/gtest.h>

#include "ui/resources/UIResources.h"
#include "ui/window/UIApplication.h"

namespace pelmo::ui {
namespace {

class UIResourcesTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for every test, so each test gets its own application. The first
    // check of ModuleFolderIsTheProgramFilesFolder expects no program module to be set at that
    // point.
    UIApplication app;
};

TEST_F(UIResourcesTest, SkinFolderGetsOneTrailingSeparator)
{
    struct Case {
        const char* given;
        const char* stored;
    };
    // A trailing backslash counts as a separator, so the Windows path is kept unchanged, and an
    // empty folder stays empty instead of becoming a lone separator.
    const Case cases[] = {
        {"/opt/pelmo/PelmoSkin", "/opt/pelmo/PelmoSkin/"},
        {"/opt/pelmo/PelmoSkin/", "/opt/pelmo/PelmoSkin/"},
        {"C:\\Pelmo\\PelmoSkin\\", "C:\\Pelmo\\PelmoSkin\\"},
        {"", ""},
    };
    for (const Case& c : cases) {
        UIResources::SetSkinFolder(c.given);
        EXPECT_EQ(UIResources::GetSkinFolder(), c.stored) << c.given;
    }
}

TEST_F(UIResourcesTest, ModuleFolderIsTheProgramFilesFolder)
{
    // With no program module set, the module folder is empty.
    EXPECT_EQ(UIResources::GetModuleFolder(), "");
    ResourceModule program("/opt/pelmo/PelmoMice", {});
    UIResources::SetProgramModule(&program);
    // The folder is the module path cut after its last slash: "/opt/pelmo/PelmoMice" gives
    // "/opt/pelmo/".
    EXPECT_EQ(UIResources::GetModuleFolder(), "/opt/pelmo/");
}

TEST_F(UIResourcesTest, LayoutModuleFallsBackToTheProgramModule)
{
    ResourceModule program("/opt/pelmo/PelmoMice", {});
    ResourceModule layouts("/opt/pelmo/layouts.so", {});
    UIResources::SetProgramModule(&program);
    // With no layout module set, the program module serves as the layout module.
    EXPECT_EQ(UIResources::GetLayoutModule(), &program);
    UIResources::SetLayoutModule(&layouts);
    EXPECT_EQ(UIResources::GetLayoutModule(), &layouts);
}

} // namespace
} // namespace pelmo::ui
