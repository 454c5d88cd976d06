// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application/window_font.h"

#include "ui/application/design_scale.h"

namespace velmo {

QStringList WindowFontFamilies() {
    return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
            QStringLiteral("Noto Sans CJK JP")};
}

QFont MakeWindowFont(const DesignScale& scale) {
    QFont font;
    // Font matching takes the first family of the list that is installed.
    font.setFamilies(WindowFontFamilies());
    font.setPixelSize(scale(18));
    return font;
}

} // namespace velmo
