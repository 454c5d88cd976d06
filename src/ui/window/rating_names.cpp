// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/rating_names.h"

namespace velmo {

// Maps the ratings 0, 1 and 2 to the words spoken for them; the description puts a prefix before
// that word, or stays empty when there is none.
QString RatingName(int rating) {
    switch (rating) {
    case 0:
        return QStringLiteral("良い");
    case 1:
        return QStringLiteral("普通");
    case 2:
        return QStringLiteral("悪い");
    default:
        return {};
    }
}

QString RatingDescription(int rating) {
    const QString name = RatingName(rating);
    return name.isEmpty() ? QString() : QStringLiteral("評価：") + name;
}

} // namespace velmo
