// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/fluid_media_device.h"

#include <filesystem>
#include <memory>

namespace velmo {

// The device the window plays through: the SoundFont found from the data folder and the
// desktop's sound output.
std::unique_ptr<FluidMediaDevice> MakeSystemMediaDevice(NoticePoster& poster,
                                                        const std::filesystem::path& dataFolder);

} // namespace velmo
