// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

class TDataModule;
class ValueReader;

// Records nested deeper than this are refused: no database the system writes comes close.
inline constexpr int kMaxRecordDepth = 64;

// Reads a component stream ("TPF0" and the root record) from in into root, creating every
// component below it with root as owner. On failure root keeps every record read completely.
void ReadComponentStream(ValueReader& in, TDataModule& root);

} // namespace velmo
