#pragma once

namespace pelmo::ui {
class CContainerUI;
class IDialogBuilderCallback;
} // namespace pelmo::ui

namespace pelmo::app {

// Fills a page or panel with its own layout, the program's "XML" resource
// `resourceId`, built without a window manager; `callback` creates the
// custom elements the layout names (none for layouts that have none). The
// built tree becomes the page's only child. When the layout is missing or
// does not build, the page is left empty and the reason is written to the
// debug output: the window still opens, without that page's controls.
//
// A layout that names, directly or through the pages it creates, the page
// whose layout is being built would build itself without end; such an inner
// page stays empty instead.
void buildPageLayout(ui::CContainerUI& page, int resourceId, ui::IDialogBuilderCallback* callback);

} // namespace pelmo::app
