#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmo::platform {
class MessageBox;
class UrlOpener;
} // namespace pelmo::platform

namespace pelmo::ui {
class CUIManager;
struct UINotification;
} // namespace pelmo::ui

namespace pelmo::app {

class DeviceLink;
class DeviceWorker;
enum class SupportLink : std::size_t;

// What the support page works with; all of it outlives the controller.
struct SupportPageContext {
    ui::CUIManager& manager;
    DeviceLink& link;
    DeviceWorker& worker;
    platform::UrlOpener& urls;
    platform::MessageBox& messages;
    // `languageIndex`, owned by the application.
    const std::uint8_t& languageIndex;
};

// The support page: the program's and the mouse's version labels, the
// product's home and social-network addresses as link labels, and the
// buttons that open the update, home and social-network pages in the
// language shown. The firmware version is asked of the mouse on the device
// worker, so the window never waits for it; until an answer comes, and when
// the mouse does not answer, the label shows the version last read.
class SupportPageController {
public:
    // Shown while the mouse has never told its version.
    static constexpr std::uint16_t kUnknownFirmwareVersion = 100;

    explicit SupportPageController(SupportPageContext context);

    // The labels' looks, their texts and the links' tooltips.
    void SetUpControls();
    // The texts in the current language. The mouse is asked for its version
    // afresh when `readFirmware` is set.
    void refresh(bool readFirmware);
    // True when the notification came from one of the page's buttons.
    [[nodiscard]] bool OnNotification(ui::UINotification& notification);

    // A version read has been asked for and has not been answered yet.
    [[nodiscard]] bool readingFirmware() const { return reading_; }

private:
    void ShowTexts();
    void ReadFirmware();
    void Open(SupportLink page);
    std::uint16_t KnownFirmwareVersion() const;

    SupportPageContext context_;
    bool reading_ = false;
};

} // namespace pelmo::app
