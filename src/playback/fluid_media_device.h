// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/audio_output.h"
#include "playback/notifying_media_device.h"
#include "playback/preset_use.h"
#include "playback/priority_inheriting_mutex.h"
#include "playback/sample_keeper.h"
#include "playback/synth_system_state.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fluidsynth.h>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace velmo {

struct FluidDeviceOptions {
    // Read only the samples of the presets a play uses, before it starts; else all of them as
    // the SoundFont loads.
    bool samplesOnDemand = true;
    // How long a preset's samples stay after the last play that used them.
    std::chrono::milliseconds keepSamples = std::chrono::seconds(60);
};

// The media player over FluidSynth. The SoundFont is loaded on a thread of its own as soon as
// the device is made, so that the window need not wait for it; Open waits for the load to end.
//
// Time is counted in frames rendered while a file plays, so positions follow the sound heard,
// whatever the output. A play ends when that count reaches the file's length as its tempo map
// gives it; the notice is posted from the render thread. One mutex serialises rendering and every
// change of the player, which FluidSynth does not allow while a block renders.
//
// The samples of a SoundFont are read on demand: Open finds the presets the file can select and
// has the sample keeper's thread make them resident. A play renders silence until they are (on
// an output driven by its owner, its first block waits for them), and the synthesizer it plays
// on is reset, which selects presets, only then (see SampleKeeper).
//
// At the end the notes still held are released and ring out. Two synthesizers share the
// SoundFont: a play that starts while the last one still rings goes to the other, so that the
// tail goes on beside it and the new play still starts from a reset synthesizer.
//
// The output holds its stream and renders only while something sounds: a play wakes it, and
// after a stop, a pause or the end it gives the stream up once the sound has died away.
class FluidMediaDevice final : public NotifyingMediaDevice {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kBlockFrames = 512;
    // The frames a play of music of this length renders before it ends.
    static std::uint64_t FramesOf(double lengthMicroseconds);

    // soundFonts: the SoundFonts to try, best first; the first one that loads is used.
    FluidMediaDevice(NoticePoster& poster, std::vector<std::filesystem::path> soundFonts,
                     AudioOutputFactory openOutput, FluidDeviceOptions options = {});
    ~FluidMediaDevice() override;

    FluidMediaDevice(const FluidMediaDevice&) = delete;
    FluidMediaDevice& operator=(const FluidMediaDevice&) = delete;

    void Open() override;
    void Close() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void SeekToStart() override;
    void Seek(std::uint64_t milliseconds) override;

    PackedTime Length() override;
    PackedTime Position() override;

    void SetVolume(double volume) override;
    double Volume() const override { return volume_; }

    // Blocks until the SoundFont has loaded (or failed to) and the output runs.
    void WaitUntilReady();
    bool IsPlaying();
    std::uint64_t PositionMilliseconds();
    // The SoundFont in use, empty when none could be loaded.
    std::filesystem::path SoundFont();
    // The presets whose samples are kept resident (0 when all samples are).
    std::size_t KeptPresetCount();
    // How often a block had to read samples from the SoundFont file, and so came late.
    std::size_t SampleReadsWhileRendering() const { return readsWhileRendering_; }
    // How often the calling thread opened a SoundFont file to read from it, with any device.
    static std::size_t SoundFontReadsOnThisThread();

private:
    void Load(std::vector<std::filesystem::path> soundFonts, AudioOutputFactory openOutput);
    void KeepSamplesOnDemand(int soundFontId);
    SampleKeeper::Channels ChannelsOfLocked(fluid_synth_t* synth) const;
    // Has the keeper make the open file's presets resident; the music waits for them. Called
    // without the render mutex.
    void AwaitPresets();
    void PresetsLoadedLocked(SampleKeeper::Ticket ticket);
    // Answers whether anything sounds: the play, the voices it left ringing, the effects' tail.
    bool Render(int frames, float* left, float* right);
    static int OnPlayerEvent(void* data, fluid_midi_event_t* event);

    // What a halt of the play in progress leaves behind: stopped where it was, paused there
    // (when it was playing), or rewound so that the next play starts a fresh player.
    enum class Halt { Stop, Pause, Rewind };
    void HaltPlay(Halt halt);

    // These run with the render mutex held.
    void StopPlayingLocked();
    void DeletePlayerLocked();
    // play: the music from startFrame on; empty, the file's own from its start.
    // The synthesizer it plays on is reset at once when every sample is resident, else once its
    // presets are (AwaitPresets).
    bool CreatePlayerLocked(std::span<const std::uint8_t> play = {}, std::uint64_t startFrame = 0);
    void ResetMusicLocked();
    bool AwaitingPresetsLocked() const { return resetOwed_ || awaitedTicket_ != 0; }
    void ReleaseNotesLocked();
    void EndMusicLocked();
    void SilenceLocked();
    void MixTailLocked(int frames, float* left, float* right);

    const FluidDeviceOptions options_;
    // Set on the user-interface thread, taken into the synthesizer's gain as the next block
    // renders.
    std::atomic<double> volume_ = 1.0;
    std::uint64_t lengthMilliseconds_ = 0;

    std::mutex readyMutex_;
    std::condition_variable readyChanged_;
    bool ready_ = false;
    std::thread loader_;

    // Set up by the loader before ready_; afterwards guarded by renderMutex_.
    struct Synth {
        fluid_synth_t* synth = nullptr;
        std::unique_ptr<SynthSystemState> state;
        bool ringing = false; // sounds on after its play, beside the next
    };
    fluid_settings_t* settings_ = nullptr;
    std::array<Synth, 2> synths_; // the second is missing when it could not be made
    std::filesystem::path soundFont_;
    std::string soundFontFailure_; // what to tell when no SoundFont could be loaded
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<SampleKeeper> keeper_; // missing when every sample is resident
    std::atomic<std::size_t> readsWhileRendering_ = 0;
    bool blocksMayWait_ = false; // the output is not real-time

    std::vector<PresetKey> presets_; // those the open file can select

    // Inherits a waiting render thread's priority: it is held briefly off that thread too.
    // Taken by Render inside the output's own lock (the PulseAudio client's lock, FluidSynth's
    // driver): the order is always the output's lock, then this one, so output_ is never woken,
    // made or destroyed with this held.
    PriorityInheritingMutex renderMutex_;
    int music_ = 0; // the synthesizer the player drives
    std::vector<float> tailLeft_, tailRight_;
    fluid_player_t* player_ = nullptr;
    std::vector<std::uint8_t> playable_;
    std::vector<SystemMessage> systemMessages_;
    std::uint64_t endFrame_ = 0;
    std::uint64_t playedFrames_ = 0;
    double appliedVolume_ = 1.0;
    bool playing_ = false;
    bool resetOwed_ = false; // the music's synthesizer is reset once its presets are resident
    // The request for the presets that the music waits for, 0 when it waits for none. Read
    // without the lock only to wait for the keeper.
    std::atomic<SampleKeeper::Ticket> awaitedTicket_ = 0;
};

} // namespace velmo
