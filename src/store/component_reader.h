#pragma once

#include <cstdint>
#include <span>

namespace velmo {

class TDataModule;

// Records nested deeper than this are refused: no database the system writes comes close.
inline constexpr int kMaxRecordDepth = 64;

// Reads a component stream ("TPF0" and the root record) into root, creating every component
// below it with root as owner. On failure root keeps every record read completely.
void ReadComponentStream(std::span<const std::uint8_t> stream, TDataModule& root);

} // namespace velmo
