#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

// The names of every control the program finds in its windows, with the
// class it expects each to be. The code that looks controls up takes its
// names from here, and a test builds every layout and checks each entry, so
// that a misspelt name in a layout fails a test instead of silently leaving a
// feature without its control.
namespace pelmo::app::names {

// Class names as controls report them (CControlUI::GetClass).
namespace kind {
inline constexpr std::string_view Button = "ButtonUI";
inline constexpr std::string_view Option = "OptionUI";
inline constexpr std::string_view Label = "LabelUI";
inline constexpr std::string_view Slider = "SliderUI";
inline constexpr std::string_view Edit = "EditUI";
inline constexpr std::string_view Combo = "ComboUI";
inline constexpr std::string_view List = "ListUI";
inline constexpr std::string_view TabLayout = "TabLayoutUI";
} // namespace kind

// A control the program looks up by name, and the class it must have.
struct ControlName {
    std::string_view name;
    std::string_view kind;
};

// ---------------------------------------------------------------------------
// Main window (layout 133): header, page tabs and footer.

inline constexpr ControlName kCloseBtn{"closebtn", kind::Button};
inline constexpr ControlName kMasterResetBtn{"masterresetbtn", kind::Button};
inline constexpr ControlName kQuitBtn{"quitbtn", kind::Button};
inline constexpr ControlName kLedLightOnOffOption{"ledlightonoffoption", kind::Option};
inline constexpr ControlName kSelectLanguageCmb{"selectlanguagecmb", kind::Combo};
inline constexpr ControlName kPageTabs{"Tabs", kind::TabLayout};
inline constexpr ControlName kMainControlBtn{"maincontrolbtn", kind::Option};
inline constexpr ControlName kPerformanceBtn{"performancebtn", kind::Option};
inline constexpr ControlName kMacroManageBtn{"macromanagebtn", kind::Option};
inline constexpr ControlName kTechSupportBtn{"techsupportbtn", kind::Option};
inline constexpr ControlName kApplicationsBtn{"applicationsbtn", kind::Option};

// The window commands. The program serves them, but the main window's layout
// deliberately has none of these buttons: the window is neither resized nor
// minimised from its own skin.
inline constexpr ControlName kMaxBtn{"maxbtn", kind::Button};
inline constexpr ControlName kRestoreBtn{"restorebtn", kind::Button};
inline constexpr ControlName kMinBtn{"minbtn", kind::Button};

// ---------------------------------------------------------------------------
// Main-control page (layout 134): profile bar, button assignment, mouse
// picture and sensor section.

// Profiles 1-5, index = profile - 1.
inline constexpr std::array<ControlName, 5> kProfileOptions = {{
    {"profile1option", kind::Option},
    {"profile2option", kind::Option},
    {"profile3option", kind::Option},
    {"profile4option", kind::Option},
    {"profile5option", kind::Option},
}};
inline constexpr std::array<ControlName, 5> kInUseOptions = {{
    {"profile1_inuse_option", kind::Option},
    {"profile2_inuse_option", kind::Option},
    {"profile3_inuse_option", kind::Option},
    {"profile4_inuse_option", kind::Option},
    {"profile5_inuse_option", kind::Option},
}};
inline constexpr ControlName kProfileNameLabel{"Profilenamelabel", kind::Label};
inline constexpr ControlName kProfileLoadBtn{"profileloadbtn", kind::Button};
inline constexpr ControlName kProfileSaveBtn{"profilesavebtn", kind::Button};
inline constexpr ControlName kProfileCancelBtn{"profilecancelbtn", kind::Button};
inline constexpr ControlName kProfileOkBtn{"profileokbtn", kind::Button};

// The eleven mouse buttons, index = button (0-10): the button that opens the
// assignment menu and shows the function, the name beside it, the warning
// that one button must stay a left click, and the part of the mouse picture
// that lights while the pointer is over the row.
inline constexpr std::array<ControlName, 11> kAssignmentButtons = {{
    {"button_1_btn", kind::Button},
    {"button_2_btn", kind::Button},
    {"button_3_btn", kind::Button},
    {"button_4_btn", kind::Button},
    {"button_5_btn", kind::Button},
    {"button_6_btn", kind::Button},
    {"button_7_btn", kind::Button},
    {"button_8_btn", kind::Button},
    {"button_9_btn", kind::Button},
    {"button_10_btn", kind::Button},
    {"button_11_btn", kind::Button},
}};
inline constexpr std::array<ControlName, 11> kButtonNameLabels = {{
    {"button1_label", kind::Label},
    {"button2_label", kind::Label},
    {"button3_label", kind::Label},
    {"button4_label", kind::Label},
    {"button5_label", kind::Label},
    {"button6_label", kind::Label},
    {"button7_label", kind::Label},
    {"button8_label", kind::Label},
    {"button9_label", kind::Label},
    {"button10_label", kind::Label},
    {"button11_label", kind::Label},
}};
inline constexpr std::array<ControlName, 11> kLeftWarningLabels = {{
    {"atleastoneleftLabel1", kind::Label},
    {"atleastoneleftLabel2", kind::Label},
    {"atleastoneleftLabel3", kind::Label},
    {"atleastoneleftLabel4", kind::Label},
    {"atleastoneleftLabel5", kind::Label},
    {"atleastoneleftLabel6", kind::Label},
    {"atleastoneleftLabel7", kind::Label},
    {"atleastoneleftLabel8", kind::Label},
    {"atleastoneleftLabel9", kind::Label},
    {"atleastoneleftLabel10", kind::Label},
    {"atleastoneleftLabel11", kind::Label},
}};
inline constexpr std::array<ControlName, 11> kMouseImageLabels = {{
    {"leftclickimage_label", kind::Label},
    {"rightclickimage_label", kind::Label},
    {"middleclickimage_label", kind::Label},
    {"dpiupimage_label", kind::Label},
    {"dpidownimage_label", kind::Label},
    {"ieforwardimage_label", kind::Label},
    {"iebackwardimage_label", kind::Label},
    {"rieforwardimage_label", kind::Label},
    {"riebackwardimage_label", kind::Label},
    {"profileswitchimage_label", kind::Label},
    {"rprofileswitchimage_label", kind::Label},
}};

inline constexpr ControlName kSensorTabs{"Tab_Sensor", kind::TabLayout};
inline constexpr ControlName kSensorModeTitleLabel{"sensormodetitlelabel", kind::Label};
inline constexpr ControlName kSensorOpticalBtn{"sensor_optica_btn", kind::Option};
inline constexpr ControlName kSensorDuvoBtn{"sensor_duvo_btn", kind::Option};
inline constexpr ControlName kSensorLaserBtn{"sensor_laser_btn", kind::Option};

// ---------------------------------------------------------------------------
// Sensor panels (layouts 138, 139 and 140).

// The DPI grids, index = (level - 1) * 5 + column, the columns being 400,
// 800, 1600, 3200 and 4800 DPI. The optical panel keeps its 4800 column
// hidden.
inline constexpr std::array<int, 5> kDpiColumns = {400, 800, 1600, 3200, 4800};
inline constexpr std::array<ControlName, 20> kOpticalDpiOptions = {{
    {"optical_level1_400_option", kind::Option},
    {"optical_level1_800_option", kind::Option},
    {"optical_level1_1600_option", kind::Option},
    {"optical_level1_3200_option", kind::Option},
    {"optical_level1_4800_option", kind::Option},
    {"optical_level2_400_option", kind::Option},
    {"optical_level2_800_option", kind::Option},
    {"optical_level2_1600_option", kind::Option},
    {"optical_level2_3200_option", kind::Option},
    {"optical_level2_4800_option", kind::Option},
    {"optical_level3_400_option", kind::Option},
    {"optical_level3_800_option", kind::Option},
    {"optical_level3_1600_option", kind::Option},
    {"optical_level3_3200_option", kind::Option},
    {"optical_level3_4800_option", kind::Option},
    {"optical_level4_400_option", kind::Option},
    {"optical_level4_800_option", kind::Option},
    {"optical_level4_1600_option", kind::Option},
    {"optical_level4_3200_option", kind::Option},
    {"optical_level4_4800_option", kind::Option},
}};
inline constexpr std::array<ControlName, 20> kDuvoDpiOptions = {{
    {"duvo_level1_400_option", kind::Option},
    {"duvo_level1_800_option", kind::Option},
    {"duvo_level1_1600_option", kind::Option},
    {"duvo_level1_3200_option", kind::Option},
    {"duvo_level1_4800_option", kind::Option},
    {"duvo_level2_400_option", kind::Option},
    {"duvo_level2_800_option", kind::Option},
    {"duvo_level2_1600_option", kind::Option},
    {"duvo_level2_3200_option", kind::Option},
    {"duvo_level2_4800_option", kind::Option},
    {"duvo_level3_400_option", kind::Option},
    {"duvo_level3_800_option", kind::Option},
    {"duvo_level3_1600_option", kind::Option},
    {"duvo_level3_3200_option", kind::Option},
    {"duvo_level3_4800_option", kind::Option},
    {"duvo_level4_400_option", kind::Option},
    {"duvo_level4_800_option", kind::Option},
    {"duvo_level4_1600_option", kind::Option},
    {"duvo_level4_3200_option", kind::Option},
    {"duvo_level4_4800_option", kind::Option},
}};

// The laser values, index = (level - 1) * 2 + axis, the axes being X and Y.
inline constexpr std::array<ControlName, 8> kLaserSliders = {{
    {"laser_level1_x_slider", kind::Slider},
    {"laser_level1_y_slider", kind::Slider},
    {"laser_level2_x_slider", kind::Slider},
    {"laser_level2_y_slider", kind::Slider},
    {"laser_level3_x_slider", kind::Slider},
    {"laser_level3_y_slider", kind::Slider},
    {"laser_level4_x_slider", kind::Slider},
    {"laser_level4_y_slider", kind::Slider},
}};
inline constexpr std::array<ControlName, 8> kLaserLabels = {{
    {"laser_level1_x_label", kind::Label},
    {"laser_level1_y_label", kind::Label},
    {"laser_level2_x_label", kind::Label},
    {"laser_level2_y_label", kind::Label},
    {"laser_level3_x_label", kind::Label},
    {"laser_level3_y_label", kind::Label},
    {"laser_level4_x_label", kind::Label},
    {"laser_level4_y_label", kind::Label},
}};
inline constexpr std::array<ControlName, 8> kLaserUpButtons = {{
    {"laser_L1X_up_btn", kind::Button},
    {"laser_L1Y_up_btn", kind::Button},
    {"laser_L2X_up_btn", kind::Button},
    {"laser_L2Y_up_btn", kind::Button},
    {"laser_L3X_up_btn", kind::Button},
    {"laser_L3Y_up_btn", kind::Button},
    {"laser_L4X_up_btn", kind::Button},
    {"laser_L4Y_up_btn", kind::Button},
}};
inline constexpr std::array<ControlName, 8> kLaserDownButtons = {{
    {"laser_L1X_down_btn", kind::Button},
    {"laser_L1Y_down_btn", kind::Button},
    {"laser_L2X_down_btn", kind::Button},
    {"laser_L2Y_down_btn", kind::Button},
    {"laser_L3X_down_btn", kind::Button},
    {"laser_L3Y_down_btn", kind::Button},
    {"laser_L4X_down_btn", kind::Button},
    {"laser_L4Y_down_btn", kind::Button},
}};

// ---------------------------------------------------------------------------
// Performance page (layout 135). Its profile controls are twins of those of
// the main-control page, named with a leading "k".

inline constexpr std::array<ControlName, 5> kPerfProfileOptions = {{
    {"kprofile1option", kind::Option},
    {"kprofile2option", kind::Option},
    {"kprofile3option", kind::Option},
    {"kprofile4option", kind::Option},
    {"kprofile5option", kind::Option},
}};
inline constexpr std::array<ControlName, 5> kPerfInUseOptions = {{
    {"kprofile1_inuse_option", kind::Option},
    {"kprofile2_inuse_option", kind::Option},
    {"kprofile3_inuse_option", kind::Option},
    {"kprofile4_inuse_option", kind::Option},
    {"kprofile5_inuse_option", kind::Option},
}};
inline constexpr ControlName kPerfProfileNameLabel{"kProfilenamelabel", kind::Label};
inline constexpr ControlName kPerfProfileLoadBtn{"kprofileloadbtn", kind::Button};
inline constexpr ControlName kPerfProfileSaveBtn{"kprofilesavebtn", kind::Button};
inline constexpr ControlName kPerfProfileCancelBtn{"kprofilecancelbtn", kind::Button};
inline constexpr ControlName kPerfProfileOkBtn{"kprofileokbtn", kind::Button};

// USB report rates 125, 250, 500 and 1000 Hz, and power saving after never,
// 60 s and 120 s.
inline constexpr std::array<ControlName, 4> kUsbRateOptions = {{
    {"usb_rate_125_option", kind::Option},
    {"usb_rate_250_option", kind::Option},
    {"usb_rate_500_option", kind::Option},
    {"usb_rate_1000_option", kind::Option},
}};
inline constexpr std::array<ControlName, 3> kPowerSaveOptions = {{
    {"power_save_no_option", kind::Option},
    {"power_save_60s_option", kind::Option},
    {"power_save_120s_option", kind::Option},
}};
inline constexpr ControlName kScrollWheelSpeedSlider{"scroll_wheel_speed_slider", kind::Slider};
inline constexpr ControlName kDoubleClickSpeedSlider{"double_click_speed_slider", kind::Slider};
inline constexpr ControlName kPointerAccelerationSlider{"pointer_acceleration_slider", kind::Slider};
inline constexpr ControlName kLiftOffDistanceSlider{"lift_off_distance_slider", kind::Slider};
inline constexpr ControlName kAngleSnappingSlider{"angle_snapping_slider", kind::Slider};

// ---------------------------------------------------------------------------
// Macro page (layout 136).

inline constexpr ControlName kMacroNameList{"macro_name_list", kind::List};
inline constexpr ControlName kMacroItemList{"macro_item_list", kind::List};
inline constexpr ControlName kMacroNewBtn{"macro_new_btn", kind::Button};
inline constexpr ControlName kMacroRenameBtn{"macro_rename_btn", kind::Button};
inline constexpr ControlName kMacroImportBtn{"macro_import_btn", kind::Button};
inline constexpr ControlName kMacroExportBtn{"macro_export_btn", kind::Button};
inline constexpr ControlName kMacroDeleteBtn{"macro_delete_btn", kind::Button};
inline constexpr ControlName kMacroRecordBtn{"macro_record_btn", kind::Button};
inline constexpr ControlName kMacroRecordStopBtn{"macro_record_stop_btn", kind::Button};
inline constexpr ControlName kIgnoreDelayOption{"ignore_delay_option", kind::Option};
inline constexpr ControlName kInsertDefaultDelayOption{"insert_default_delay_option", kind::Option};
inline constexpr ControlName kDefaultDelayTimeEdit{"default_delay_time_edit", kind::Edit};
inline constexpr ControlName kInsertDelayTimeBtn{"insert_delay_time_btn", kind::Button};
inline constexpr ControlName kInsertDelayTimeEdit{"insert_delay_time_edit", kind::Edit};
inline constexpr ControlName kEditDelayTimeBtn{"edit_delay_time_btn", kind::Button};
inline constexpr ControlName kEditDelayTimeEdit{"edit_delay_time_edit", kind::Edit};
inline constexpr ControlName kInsertMouseEventBtn{"insert_mouse_event_btn", kind::Button};
inline constexpr ControlName kDeleteMouseEventBtn{"delete_mouse_event_btn", kind::Button};

// Controls the program itself builds into the items of the two macro lists
// (no layout holds them): the name edit of each macro item, numbered from 1
// by the item's position, and the icon and text of each event item.
inline constexpr std::string_view kMacroFileNameEditPrefix = "macro_file_name_";
inline constexpr ControlName kMacroTypeIconLabel{"macro_type_icon", kind::Label};
inline constexpr ControlName kMacroTypeNameLabel{"macro_type_name", kind::Label};

// ---------------------------------------------------------------------------
// Support page (layout 137). The two link buttons show their address as
// underlined text.

inline constexpr ControlName kApVersionLabel{"apversionlabel", kind::Label};
inline constexpr ControlName kFwVersionLabel{"fwversionlabel", kind::Label};
inline constexpr ControlName kUpdateAppBtn{"update_app_btn", kind::Button};
inline constexpr ControlName kUpdateFwBtn{"update_fw_btn", kind::Button};
inline constexpr ControlName kWebsiteLinkBtn{"websitelinkbtn", kind::Button};
inline constexpr ControlName kLinkWebsiteBtn{"link_website_btn", kind::Button};
inline constexpr ControlName kSocialNetworkLinkBtn{"socialnetworklinkbtn", kind::Button};
inline constexpr ControlName kLinkSocialNetworkBtn{"link_socialnetwork_btn", kind::Button};

// The boxes the program makes on each profile bar to name a profile in.
inline constexpr std::string_view kProfileNameEdit = "profile_name_edit";
inline constexpr std::string_view kPerfProfileNameEdit = "kprofile_name_edit";

// ---------------------------------------------------------------------------
// Applications page (layout 141). Each rule's row is built by the program:
// its name label, profile box and Remove button are named by the row's
// position, from 1.

inline constexpr ControlName kAppRuleList{"apps_rule_list", kind::List};
inline constexpr ControlName kAppAddCmb{"apps_add_cmb", kind::Combo};
inline constexpr ControlName kAppNoMatchCmb{"apps_nomatch_cmb", kind::Combo};
inline constexpr ControlName kAppFollowOption{"apps_follow_option", kind::Option};
inline constexpr ControlName kAppFollowLabel{"apps_follow_label", kind::Label};
inline constexpr std::string_view kAppRuleNamePrefix = "apps_rule_name_";
inline constexpr std::string_view kAppRuleProfilePrefix = "apps_rule_profile_";
inline constexpr std::string_view kAppRuleRemovePrefix = "apps_rule_remove_";

// ---------------------------------------------------------------------------
// Confirmation popup (layout 142): one question label per kind, index = kind.

inline constexpr std::array<ControlName, 4> kPopupQuestionLabels = {{
    {"applynewsettinglabel", kind::Label},
    {"resetallsettinglabel", kind::Label},
    {"exitprogramlabel", kind::Label},
    {"keyboardnotdetectedlabel", kind::Label},
}};
inline constexpr ControlName kPopupOkBtn{"popup_message_ok_btn", kind::Button};
inline constexpr ControlName kPopupCancelBtn{"popup_message_cancel_btn", kind::Button};

// ---------------------------------------------------------------------------
// Message box (layout 178): one message label per kind, index = kind.

inline constexpr std::array<ControlName, 2> kMessageBoxLabels = {{
    {"msgbox_macroovermax_label", kind::Label},
    {"msgbox_macrorepeat1_99_label", kind::Label},
}};
inline constexpr ControlName kMessageBoxOkBtn{"msgbox_ok_btn", kind::Button};
inline constexpr ControlName kMessageBoxCloseBtn{"msgbox_close_btn", kind::Button};

// ---------------------------------------------------------------------------
// Single-key popup (layout 143).

inline constexpr ControlName kKeysTitleLabel{"keysmessagetitlelabel", kind::Label};
inline constexpr ControlName kKeysInputLabel{"inputmessagelabel", kind::Label};
inline constexpr ControlName kKeysNameEdit{"keyspopup_name_edit", kind::Edit};
inline constexpr ControlName kKeysShiftLabel{"singlekeyshiftlabel", kind::Label};
inline constexpr ControlName kKeysCtrlLabel{"singlekeyctrllabel", kind::Label};
inline constexpr ControlName kKeysAltLabel{"singlekeyaltlabel", kind::Label};
inline constexpr ControlName kKeysOkBtn{"keyspopup_ok_btn", kind::Button};
inline constexpr ControlName kKeysCancelBtn{"keyspopup_cancel_btn", kind::Button};

// ---------------------------------------------------------------------------
// Macro play-option popup (layout 165).

inline constexpr ControlName kMacroPlayTitleLabel{"macroplaybacktitlelabel", kind::Label};
inline constexpr ControlName kMacroPlayCloseBtn{"macroplay_close_btn", kind::Button};
inline constexpr ControlName kMacroPlaybackCombo{"macro_playback_combo", kind::Combo};
inline constexpr ControlName kMacroRepeatTimesLabel{"macro_repeattimes_label", kind::Label};
inline constexpr ControlName kMacroRepeatTimesEdit{"macro_repeattimes_edit", kind::Edit};
inline constexpr ControlName kMacroPlayOkBtn{"macroplay_ok_btn", kind::Button};
inline constexpr ControlName kMacroPlayCancelBtn{"macroplay_cancel_btn", kind::Button};

// ---------------------------------------------------------------------------
// Everything above, gathered per window: what a window's layouts must hold.

namespace detail {
template <std::size_t... N>
constexpr auto join(const std::array<ControlName, N>&... parts)
{
    std::array<ControlName, (N + ...)> all{};
    auto next = all.begin();
    ((next = std::copy(parts.begin(), parts.end(), next)), ...);
    return all;
}
} // namespace detail

// The main window's whole tree: the window itself, its five pages and the
// sensor panels. The window-command buttons are not part of it.
inline constexpr auto kMainWindowControls = detail::join(
    std::array{kCloseBtn, kMasterResetBtn, kQuitBtn, kLedLightOnOffOption, kSelectLanguageCmb, kPageTabs,
               kMainControlBtn, kPerformanceBtn, kMacroManageBtn, kTechSupportBtn, kApplicationsBtn},
    kProfileOptions, kInUseOptions,
    std::array{kProfileNameLabel, kProfileLoadBtn, kProfileSaveBtn, kProfileCancelBtn, kProfileOkBtn},
    kAssignmentButtons, kButtonNameLabels, kLeftWarningLabels, kMouseImageLabels,
    std::array{kSensorTabs, kSensorModeTitleLabel, kSensorOpticalBtn, kSensorDuvoBtn, kSensorLaserBtn},
    kOpticalDpiOptions, kDuvoDpiOptions, kLaserSliders, kLaserLabels, kLaserUpButtons, kLaserDownButtons,
    kPerfProfileOptions, kPerfInUseOptions,
    std::array{kPerfProfileNameLabel, kPerfProfileLoadBtn, kPerfProfileSaveBtn, kPerfProfileCancelBtn,
               kPerfProfileOkBtn},
    kUsbRateOptions, kPowerSaveOptions,
    std::array{kScrollWheelSpeedSlider, kDoubleClickSpeedSlider, kPointerAccelerationSlider, kLiftOffDistanceSlider,
               kAngleSnappingSlider},
    std::array{kMacroNameList, kMacroItemList, kMacroNewBtn, kMacroRenameBtn, kMacroImportBtn, kMacroExportBtn,
               kMacroDeleteBtn, kMacroRecordBtn, kMacroRecordStopBtn, kIgnoreDelayOption, kInsertDefaultDelayOption,
               kDefaultDelayTimeEdit, kInsertDelayTimeBtn, kInsertDelayTimeEdit, kEditDelayTimeBtn,
               kEditDelayTimeEdit, kInsertMouseEventBtn, kDeleteMouseEventBtn},
    std::array{kApVersionLabel, kFwVersionLabel, kUpdateAppBtn, kUpdateFwBtn, kWebsiteLinkBtn, kLinkWebsiteBtn,
               kSocialNetworkLinkBtn, kLinkSocialNetworkBtn},
    std::array{kAppRuleList, kAppAddCmb, kAppNoMatchCmb, kAppFollowOption, kAppFollowLabel});

inline constexpr auto kConfirmationPopupControls =
    detail::join(kPopupQuestionLabels, std::array{kPopupOkBtn, kPopupCancelBtn});

inline constexpr auto kMessageBoxControls =
    detail::join(kMessageBoxLabels, std::array{kMessageBoxOkBtn, kMessageBoxCloseBtn});

inline constexpr std::array kSingleKeyPopupControls = {kKeysTitleLabel, kKeysInputLabel, kKeysNameEdit,
                                                       kKeysShiftLabel, kKeysCtrlLabel, kKeysAltLabel,
                                                       kKeysOkBtn, kKeysCancelBtn};

inline constexpr std::array kMacroPlayOptionControls = {kMacroPlayTitleLabel, kMacroPlayCloseBtn,
                                                        kMacroPlaybackCombo, kMacroRepeatTimesLabel,
                                                        kMacroRepeatTimesEdit, kMacroPlayOkBtn,
                                                        kMacroPlayCancelBtn};

} // namespace pelmo::app::names
