#pragma once

#include "ui_core/tokens/ThemeSettings.h"

#include <gtest/gtest.h>

/** Runs each test with the default theme and leaves the default theme behind, because the theme is
    shared by the whole process. */
class DefaultTheme : public testing::Test
{
protected:
    void SetUp() override { ui_core::ThemeSettings::get().set (ui_core::ThemeSettings::Values{}); }
    void TearDown() override { ui_core::ThemeSettings::get().set (ui_core::ThemeSettings::Values{}); }
};
