#pragma once
// The rows of the settings screen that show a setting.
enum class SettingType : int { Sound = 0, Theme = 1, MoveTips = 3 };
