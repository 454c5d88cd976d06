// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

// Qt's own texts (the open dialog, the edit boxes' menus, Qt's standard buttons) in Japanese,
// whatever the desktop's language, so that they match the rest of the window. The application
// owns the translator. False when Qt's Japanese translation is not installed; Qt then speaks
// English.
bool LoadQtTranslations();

} // namespace velmo
