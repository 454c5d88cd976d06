// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/fluid_media_device.h"
#include "playback/offline_renderer.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace velmo::test {

// The left channel of a file rendered offline, music (from startMilliseconds) and tail.
inline std::vector<float> RenderLeft(const std::filesystem::path& midi,
                                     const std::filesystem::path& soundFont,
                                     std::uint64_t startMilliseconds = 0) {
    std::vector<float> left;
    // The sound arrives in blocks, each appended in turn; the right channel is dropped.
    RenderOffline(
        midi, {soundFont},
        [&left](std::span<const float> l, std::span<const float>) {
            left.insert(left.end(), l.begin(), l.end());
        },
        kLongestTailMilliseconds, startMilliseconds);
    return left;
}

inline std::size_t FrameAt(double seconds) {
    return static_cast<std::size_t>(seconds * FluidMediaDevice::kSampleRate);
}

// The level relative to an amplitude of 1: a steady 0.1 has a mean square of 0.01, which gives -20
// dB.
inline double RmsDb(const std::vector<float>& sound, double from, double to) {
    double sum = 0;
    const std::size_t begin = FrameAt(from), end = std::min(FrameAt(to), sound.size());
    for (std::size_t i = begin; i < end; ++i) {
        sum += static_cast<double>(sound[i]) * sound[i];
    }
    // The 1e-30 keeps the logarithm finite, so silence reads -300 dB; the minimum of 1 avoids
    // dividing by zero for an empty range.
    return 10 *
           std::log10(sum / static_cast<double>(std::max<std::size_t>(end - begin, 1)) + 1e-30);
}

// The frequency between low and high (in hertz) at which the windowed sound from `from` to `to`
// is strongest, to a tenth of a hertz.
inline double StrongestFrequency(const std::vector<float>& sound, double from, double to,
                                 double low, double high) {
    // The range has to lie within the sound and span at least two frames: it is not cut short here
    // as in RmsDb, and the window divides by count - 1.
    const std::size_t begin = FrameAt(from), count = FrameAt(to) - begin;
    std::vector<double> windowed(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Fades both ends to zero, so that the abrupt cut does not spread energy to other
        // frequencies.
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (count - 1));
        windowed[i] = sound[begin + i] * hann;
    }
    // Correlates with a cosine and a sine and adds the squares, so the phase of the sound does not
    // matter, and f can be any frequency.
    auto power = [&](double f) {
        double re = 0, im = 0;
        const double step = 2 * std::numbers::pi * f / FluidMediaDevice::kSampleRate;
        for (std::size_t i = 0; i < count; ++i) {
            re += windowed[i] * std::cos(step * i);
            im += windowed[i] * std::sin(step * i);
        }
        return re * re + im * im;
    };
    // Starting below any possible power, the first candidate is always taken; on a tie the lower
    // frequency stays.
    auto strongest = [&](double first, double last, double step) {
        double best = first, bestPower = -1;
        for (double f = first; f <= last; f += step) {
            if (const double p = power(f); p > bestPower) {
                bestPower = p;
                best = f;
            }
        }
        return best;
    };
    // Two passes save work: between 430 and 450, a tone of 441.3 Hz is first placed at 442, then
    // found among the tenths from 440 to 444. The result can lie up to 2 Hz outside low and high.
    const double coarse = strongest(low, high, 2);
    const double best = strongest(coarse - 2, coarse + 2, 0.1);
    return best;
}

} // namespace velmo::test
