// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QStringList>

namespace velmo {

class DesignScale;

// The Japanese proportional Gothic families the window's font is taken from, best first.
QStringList WindowFontFamilies();

// The window's font: the first of WindowFontFamilies() that is installed, 18 designed pixels high.
QFont MakeWindowFont(const DesignScale& scale);

} // namespace velmo
