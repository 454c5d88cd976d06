// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmo {

// What the face of a rating means, as a screen reader speaks it: "良い" for the smiling face
// (0), "普通" for the neutral one (1), "悪い" for the sad one (2); empty for any other value.
QString RatingName(int rating);
// A record's rating as its entry describes it, "評価：良い"; empty for a rating outside 0 to 2.
QString RatingDescription(int rating);

} // namespace velmo
