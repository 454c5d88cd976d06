// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmo {

// The main window's status bar: nine panels numbered from 0.
class StatusBarView {
public:
    virtual ~StatusBarView() = default;

    virtual void SetPanelText(int panel, const std::string& text) = 0;
};

} // namespace velmo
