// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/fluid_media_device.h"

#include "playback/chase.h"
#include "playback/playback_messages.h"
#include "playback/smf_reader.h"
#include "playback/sound_library_logs.h"
#include "playback/time_packing.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace velmo {

namespace {

constexpr int kSustainPedal = 64;
constexpr int kSostenutoPedal = 66;
constexpr int kTextEvent = 0x01;
constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;
constexpr int kBankSelectMsb = 0;

// The count of SoundFont reads made by the block rendering on this thread, while one renders.
thread_local std::atomic<std::size_t>* renderingReads = nullptr;
thread_local std::size_t readsOnThisThread = 0;

// The SoundFont file as the built-in loader reads it (and says why it cannot), with the reads
// made inside a block, and those of each thread, counted.
void* OpenSoundFontFile(const char* path) {
    if (renderingReads != nullptr) {
        ++*renderingReads;
    }
    ++readsOnThisThread;
    struct stat status {};
    const char* failure = nullptr;
    std::FILE* file = nullptr;
    if (::stat(path, &status) != 0) {
        failure = "File does not exist.";
    } else if (!S_ISREG(status.st_mode)) {
        failure = "File is not regular, refusing to open it.";
    } else if (file = std::fopen(path, "rb"); file == nullptr) {
        failure = std::strerror(errno);
    }
    if (failure != nullptr) {
        fluid_log(FLUID_ERR, "fluid_sfloader_load(): Failed to open '%s': %s", path, failure);
    }
    return file;
}
int ReadSoundFontFile(void* buffer, fluid_long_long_t count, void* file) {
    return count == 0 || std::fread(buffer, static_cast<std::size_t>(count), 1,
                                    static_cast<std::FILE*>(file)) == 1
               ? FLUID_OK
               : FLUID_FAILED;
}
int SeekSoundFontFile(void* file, fluid_long_long_t offset, int origin) {
    return fseeko(static_cast<std::FILE*>(file), offset, origin) == 0 ? FLUID_OK : FLUID_FAILED;
}
fluid_long_long_t TellSoundFontFile(void* file) {
    return ftello(static_cast<std::FILE*>(file));
}
int CloseSoundFontFile(void* file) {
    return std::fclose(static_cast<std::FILE*>(file)) == 0 ? FLUID_OK : FLUID_FAILED;
}

} // namespace

std::uint64_t FluidMediaDevice::FramesOf(double lengthMicroseconds) {
    return static_cast<std::uint64_t>(std::ceil(lengthMicroseconds * kSampleRate / 1e6));
}

FluidMediaDevice::FluidMediaDevice(NoticePoster& poster,
                                   std::vector<std::filesystem::path> soundFonts,
                                   AudioOutputFactory openOutput, FluidDeviceOptions options)
    : NotifyingMediaDevice(poster), options_(options) {
    // Started only once every member is set up, since the loader writes to them.
    loader_ =
        std::thread(&FluidMediaDevice::Load, this, std::move(soundFonts), std::move(openOutput));
}

FluidMediaDevice::~FluidMediaDevice() {
    loader_.join();
    keeper_.reset();
    output_.reset(); // no block renders after this
    {
        std::lock_guard lock(renderMutex_);
        DeletePlayerLocked();
    }
    StopNotices();
    if (synths_[1].synth != nullptr) {
        // The SoundFont belongs to the first synthesizer, which frees it.
        fluid_synth_remove_sfont(synths_[1].synth, fluid_synth_get_sfont(synths_[1].synth, 0));
        delete_fluid_synth(synths_[1].synth);
    }
    if (synths_[0].synth != nullptr) {
        delete_fluid_synth(synths_[0].synth);
    }
    if (settings_ != nullptr) {
        delete_fluid_settings(settings_);
    }
}

void FluidMediaDevice::Load(std::vector<std::filesystem::path> soundFonts,
                            AudioOutputFactory openOutput) {
    RouteSoundLibraryLogs();
    settings_ = new_fluid_settings();
    if (settings_ != nullptr) {
        fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
        fluid_settings_setint(settings_, "audio.period-size", kBlockFrames);
        fluid_settings_setint(settings_, "audio.periods", 4);
        // Timing from rendered samples lets the frame count be the exact elapsed time.
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        // A large SoundFont would otherwise be locked in memory whole.
        fluid_settings_setint(settings_, "synth.lock-memory", 0);
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading",
                              options_.samplesOnDemand ? 1 : 0);
        synths_[0].synth = new_fluid_synth(settings_);
    }
    if (synths_[0].synth != nullptr) {
        fluid_sfloader_t* const loader = new_fluid_defsfloader(settings_);
        fluid_sfloader_set_callbacks(loader, OpenSoundFontFile, ReadSoundFontFile,
                                     SeekSoundFontFile, TellSoundFontFile, CloseSoundFontFile);
        fluid_synth_add_sfloader(synths_[0].synth, loader); // tried before the built-in one
    }
    fluid_synth_t* const synth = synths_[0].synth;
    if (synth != nullptr) {
        // A SoundFont that does not load is passed over for the next; the user hears why each
        // one failed only when none loads.
        std::string failures;
        int soundFontId = FLUID_FAILED;
        for (const auto& candidate : soundFonts) {
            const SoundLibraryErrors errors;
            soundFontId = fluid_synth_sfload(synth, candidate.c_str(), 1);
            if (soundFontId != FLUID_FAILED) {
                soundFont_ = candidate;
                break;
            }
            failures += '\n';
            failures += candidate.string();
            failures += ": ";
            failures += errors.First().empty() ? std::string("?") : errors.First();
        }
        if (soundFont_.empty() && !failures.empty()) {
            soundFontFailure_ = kSoundFontFailedMessage;
            soundFontFailure_ += failures;
        }
        if (!soundFont_.empty()) {
            synths_[0].state = std::make_unique<SynthSystemState>(synth);
            synths_[1].synth = new_fluid_synth(settings_);
            if (synths_[1].synth != nullptr) {
                fluid_synth_add_sfont(synths_[1].synth, fluid_synth_get_sfont(synth, 0));
                synths_[1].state = std::make_unique<SynthSystemState>(synths_[1].synth);
            }
            if (options_.samplesOnDemand) {
                KeepSamplesOnDemand(soundFontId);
            }
            output_ = openOutput(settings_, [this](int frames, float* left, float* right) {
                return Render(frames, left, right);
            });
            blocksMayWait_ = output_ != nullptr && !output_->IsRealTime();
        }
    }
    {
        std::lock_guard lock(readyMutex_);
        ready_ = true;
    }
    readyChanged_.notify_all();
}

void FluidMediaDevice::KeepSamplesOnDemand(int soundFontId) {
    // A new synthesizer selects the first presets on every channel: an idle one holds none.
    std::vector<fluid_synth_t*> synths;
    for (const Synth& each : synths_) {
        if (each.synth != nullptr) {
            for (int channel = 0; channel < fluid_synth_count_midi_channels(each.synth);
                 ++channel) {
                fluid_synth_unset_program(each.synth, channel);
            }
            synths.push_back(each.synth);
        }
    }
    keeper_ = std::make_unique<SampleKeeper>(
        renderMutex_, std::move(synths), soundFontId, options_.keepSamples,
        SampleKeeper::Hooks{[this] { return player_ != nullptr; },
                            [this](fluid_synth_t* synth) { return ChannelsOfLocked(synth); },
                            [this](SampleKeeper::Ticket ticket) { PresetsLoadedLocked(ticket); }});
}

void FluidMediaDevice::AwaitPresets() {
    if (!keeper_) {
        return;
    }
    const SampleKeeper::Ticket ticket = keeper_->Use(presets_);
    std::lock_guard lock(renderMutex_);
    awaitedTicket_ = ticket;
    if (keeper_->Loaded(ticket)) {
        PresetsLoadedLocked(ticket); // resident already, or the keeper's call came first
    }
}

void FluidMediaDevice::PresetsLoadedLocked(SampleKeeper::Ticket ticket) {
    if (awaitedTicket_ == 0 || awaitedTicket_ > ticket) {
        return;
    }
    if (resetOwed_) {
        ResetMusicLocked();
    }
    awaitedTicket_ = 0;
}

std::size_t FluidMediaDevice::SoundFontReadsOnThisThread() {
    return readsOnThisThread;
}

SampleKeeper::Channels FluidMediaDevice::ChannelsOfLocked(fluid_synth_t* synth) const {
    const Synth& music = synths_[music_];
    if (synth == music.synth && player_ != nullptr) {
        return SampleKeeper::Channels::Leave;
    }
    const bool ringing = synth == music.synth ? false : synths_[1 - music_].ringing;
    if (ringing || fluid_synth_get_active_voice_count(synth) > 0) {
        return SampleKeeper::Channels::Later;
    }
    return SampleKeeper::Channels::Clear;
}

std::size_t FluidMediaDevice::KeptPresetCount() {
    WaitUntilReady();
    return keeper_ ? keeper_->KeptCount() : 0;
}

void FluidMediaDevice::WaitUntilReady() {
    std::unique_lock lock(readyMutex_);
    readyChanged_.wait(lock, [this] { return ready_; });
}

std::filesystem::path FluidMediaDevice::SoundFont() {
    WaitUntilReady();
    return soundFont_;
}

bool FluidMediaDevice::Render(int frames, float* left, float* right) {
    Notices notices;
    bool sounding = false;
    if (const SampleKeeper::Ticket ticket = awaitedTicket_; ticket != 0 && blocksMayWait_) {
        keeper_->WaitUntilLoaded(ticket); // rather than render the play's start as silence
    }
    renderingReads = &readsWhileRendering_;
    {
        std::lock_guard lock(renderMutex_);
        if (const double volume = volume_; volume != appliedVolume_) {
            for (Synth& each : synths_) {
                if (each.state) {
                    each.state->SetVolume(volume);
                }
            }
            appliedVolume_ = volume;
        }
        fluid_synth_t* const music = synths_[music_].synth;
        const bool awaiting = AwaitingPresetsLocked();
        int rendered = 0;
        if (playing_ && awaiting) {
            // The player must not run before its presets are resident: it would select them here.
            // What still rings of the play before is on the other synthesizer, the tail.
            std::fill(left, left + frames, 0.0f);
            std::fill(right, right + frames, 0.0f);
            rendered = frames;
        } else if (playing_) {
            const std::uint64_t framesLeft = endFrame_ - playedFrames_;
            rendered = static_cast<int>(std::min<std::uint64_t>(frames, framesLeft));
            fluid_synth_write_float(music, rendered, left, 0, 1, right, 0, 1);
            playedFrames_ += rendered;
            if (playedFrames_ >= endFrame_) {
                // The end comes from the tempo map: the player itself may report it seconds
                // late, or never while a note is left sounding.
                EndMusicLocked();
                EndPendingPlayLocked(NoticeKind::Successful, notices);
            }
        }
        if (rendered < frames) {
            fluid_synth_write_float(music, frames - rendered, left, rendered, 1, right, rendered,
                                    1);
        }
        MixTailLocked(frames, left, right);
        sounding = playing_ || awaiting || fluid_synth_get_active_voice_count(music) > 0 ||
                   synths_[1 - music_].ringing || IsAudible(frames, left, right);
    }
    renderingReads = nullptr;
    Post(notices);
    return sounding;
}

void FluidMediaDevice::MixTailLocked(int frames, float* left, float* right) {
    Synth& tail = synths_[1 - music_];
    if (!tail.ringing) {
        return;
    }
    if (tailLeft_.size() < static_cast<std::size_t>(frames)) {
        tailLeft_.resize(frames);
        tailRight_.resize(frames);
    }
    fluid_synth_write_float(tail.synth, frames, tailLeft_.data(), 0, 1, tailRight_.data(), 0, 1);
    for (int i = 0; i < frames; ++i) {
        left[i] += tailLeft_[i];
        right[i] += tailRight_[i];
    }
    // Rendered until its voices are gone and what its reverb still holds of them is inaudible.
    tail.ringing = fluid_synth_get_active_voice_count(tail.synth) > 0 ||
                   IsAudible(frames, tailLeft_.data(), tailRight_.data());
}

void FluidMediaDevice::SilenceLocked() {
    for (Synth& synth : synths_) {
        if (synth.synth != nullptr) {
            fluid_synth_all_sounds_off(synth.synth, -1);
        }
        synth.ringing = false;
    }
}

int FluidMediaDevice::OnPlayerEvent(void* data, fluid_midi_event_t* event) {
    // Called by the player inside a render, for each event in turn.
    auto* device = static_cast<FluidMediaDevice*>(data);
    Synth& music = device->synths_[device->music_];
    void* text = nullptr;
    int size = 0;
    const int type = fluid_midi_event_get_type(event);
    if (type == kControlChange && fluid_midi_event_get_control(event) == kBankSelectMsb) {
        music.state->BankSelect(fluid_midi_event_get_channel(event),
                                fluid_midi_event_get_value(event));
    } else if (type == kProgramChange) {
        music.state->ProgramChange(fluid_midi_event_get_channel(event));
    }
    // The text events of a play that hold a number stand for system messages; an empty one
    // bridges a gap wider than one delta holds.
    if (type != kTextEvent || fluid_midi_event_get_text(event, &text, &size) != FLUID_OK ||
        size == 0 || std::isdigit(*static_cast<const unsigned char*>(text)) == 0) {
        return fluid_synth_handle_midi_event(music.synth, event);
    }
    const std::size_t number = std::stoul(std::string(static_cast<const char*>(text), size));
    if (number < device->systemMessages_.size()) {
        music.state->Apply(device->systemMessages_[number]);
    }
    return FLUID_OK;
}

void FluidMediaDevice::SetVolume(double volume) {
    if (!std::isnan(volume)) {
        volume_ = std::clamp(volume, 0.0, 1.0);
    }
}

void FluidMediaDevice::ReleaseNotesLocked() {
    // Releasing the pedals first lets held notes end too, each with its own release.
    fluid_synth_t* const music = synths_[music_].synth;
    const int channels = fluid_synth_count_midi_channels(music);
    for (int channel = 0; channel < channels; ++channel) {
        fluid_synth_cc(music, channel, kSustainPedal, 0);
        fluid_synth_cc(music, channel, kSostenutoPedal, 0);
    }
    fluid_synth_all_notes_off(music, -1);
}

void FluidMediaDevice::StopPlayingLocked() {
    if (playing_) {
        fluid_player_stop(player_);
        playing_ = false;
    }
    ReleaseNotesLocked();
}

void FluidMediaDevice::EndMusicLocked() {
    // Stopping the player would cut every voice off (it seeks, and a seek silences); without
    // it no more events come and the released notes ring out.
    DeletePlayerLocked();
    ReleaseNotesLocked();
}

void FluidMediaDevice::DeletePlayerLocked() {
    if (player_ != nullptr) {
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    playing_ = false;
}

bool FluidMediaDevice::CreatePlayerLocked(std::span<const std::uint8_t> play,
                                          std::uint64_t startFrame) {
    // A fresh player for every start: seeking an old one to the start keeps its tempo, and a
    // player that reached its end cannot be used again. A new one resets the synthesizer.
    DeletePlayerLocked();
    Synth& last = synths_[music_];
    Synth& other = synths_[1 - music_];
    if (other.synth != nullptr && fluid_synth_get_active_voice_count(last.synth) > 0) {
        fluid_synth_all_sounds_off(other.synth, -1); // what still rang of the play before
        other.ringing = false;
        last.ringing = true;
        music_ = 1 - music_;
    }
    Synth& music = synths_[music_];
    resetOwed_ = true;
    if (!keeper_) {
        ResetMusicLocked();
    }
    player_ = new_fluid_player(music.synth);
    if (player_ == nullptr) {
        return false;
    }
    if (play.empty()) {
        play = playable_;
    }
    if (fluid_player_add_mem(player_, play.data(), play.size()) != FLUID_OK) {
        DeletePlayerLocked();
        return false;
    }
    fluid_player_set_playback_callback(player_, &FluidMediaDevice::OnPlayerEvent, this);
    playedFrames_ = startFrame;
    return true;
}

void FluidMediaDevice::ResetMusicLocked() {
    Synth& music = synths_[music_];
    music.state->Reset();
    // A channel cleared to let its samples go is given the first preset again, as a reset
    // synthesizer has it (resident: every play keeps those).
    for (int channel = 0; channel < fluid_synth_count_midi_channels(music.synth); ++channel) {
        if (fluid_synth_get_channel_preset(music.synth, channel) == nullptr) {
            fluid_synth_program_change(music.synth, channel, 0);
        }
    }
    resetOwed_ = false;
}

void FluidMediaDevice::Open() {
    WaitUntilReady();
    Notices notices;
    {
        std::lock_guard lock(renderMutex_);
        if (open_) {
            EndPendingPlayLocked(NoticeKind::Superseded, notices);
            StopPlayingLocked();
            DeletePlayerLocked();
            open_ = false;
        }
    }
    Post(notices);
    paused_ = false;
    SmfFile file = ReadFileToOpen(0); // nobody reads the notes
    if (synths_[0].synth == nullptr) {
        throw EMCIDeviceError(kUnknownErrorMessage);
    }
    if (soundFont_.empty()) {
        throw EMCIDeviceError(soundFontFailure_.empty() ? kNoSoundFontMessage : soundFontFailure_);
    }
    if (keeper_) {
        fluid_sfont_t* const soundFont = fluid_synth_get_sfont(synths_[0].synth, 0);
        presets_ = PresetsPlayedBy(file, [soundFont](PresetKey key) {
            return fluid_sfont_get_preset(soundFont, key.bank, key.program) != nullptr;
        });
    }
    {
        std::lock_guard lock(renderMutex_);
        playable_ = std::move(file.playable);
        systemMessages_ = std::move(file.systemMessages);
        endFrame_ = FramesOf(file.lengthMicroseconds);
        lengthMilliseconds_ = file.LengthMilliseconds();
        playedFrames_ = 0; // the first play makes the player
        open_ = true;
    }
    AwaitPresets(); // begun now, so that a play soon after finds them read or under way
}

void FluidMediaDevice::Close() {
    if (!open_) {
        return;
    }
    Notices notices;
    {
        std::lock_guard lock(renderMutex_);
        EndPendingPlayLocked(NoticeKind::Aborted, notices);
        StopPlayingLocked();
        SilenceLocked();
        DeletePlayerLocked();
        playable_.clear();
        systemMessages_.clear();
        open_ = false;
    }
    paused_ = false;
    Post(notices);
}

void FluidMediaDevice::Play() {
    RequireOpen();
    TakeNotify(); // a play always notifies
    Notices notices;
    {
        std::lock_guard lock(renderMutex_);
        EndPendingPlayLocked(NoticeKind::Superseded, notices);
        if ((player_ == nullptr || playedFrames_ >= endFrame_) && !CreatePlayerLocked()) {
            Post(notices);
            throw EMCIDeviceError(kUnknownErrorMessage);
        }
        if (!playing_) {
            fluid_player_play(player_);
            playing_ = true;
        }
        playNoticePending_ = true;
    }
    AwaitPresets(); // again, should they have gone since Open; the player holds them from here
    paused_ = false;
    output_->Wake(); // the stream is held only while something sounds
    Post(notices);
}

void FluidMediaDevice::Stop() {
    RequireOpen();
    HaltPlay(Halt::Stop);
}

void FluidMediaDevice::Pause() {
    RequireOpen();
    if (paused_) {
        Play(); // pausing a paused device resumes it
        return;
    }
    HaltPlay(Halt::Pause);
}

void FluidMediaDevice::SeekToStart() {
    RequireOpen();
    HaltPlay(Halt::Rewind);
}

void FluidMediaDevice::Seek(std::uint64_t milliseconds) {
    RequireOpen();
    {
        std::lock_guard lock(renderMutex_);
        const bool wasPlaying = playing_;
        StopPlayingLocked();
        SilenceLocked();
        // A fresh player over the music from there, begun with what is in force there.
        const ChasedState state = ChaseAt(playable_, systemMessages_,
                                          std::min(milliseconds, lengthMilliseconds_) * 1000.0);
        if (!CreatePlayerLocked(PlayableFrom(playable_, state), FramesOf(state.microseconds))) {
            throw EMCIDeviceError(kUnknownErrorMessage);
        }
        if (wasPlaying) {
            fluid_player_play(player_);
            playing_ = true;
        }
    }
    AwaitPresets();
}

void FluidMediaDevice::HaltPlay(Halt halt) {
    const bool notify = TakeNotify();
    Notices notices;
    bool wasPlaying = false;
    {
        std::lock_guard lock(renderMutex_);
        wasPlaying = playing_;
        EndPendingPlayLocked(NoticeKind::Superseded, notices);
        StopPlayingLocked();
        SilenceLocked(); // after the release, which would bring a silenced voice back
        if (halt == Halt::Rewind) {
            DeletePlayerLocked();
            playedFrames_ = 0;
        }
    }
    paused_ = halt == Halt::Pause && wasPlaying;
    if (notify) {
        notices.push_back(NoticeKind::Successful);
    }
    Post(notices);
}

PackedTime FluidMediaDevice::Length() {
    RequireOpen();
    return PackTime(lengthMilliseconds_, timeFormat_);
}

PackedTime FluidMediaDevice::Position() {
    return PackTime(PositionMilliseconds(), timeFormat_);
}

std::uint64_t FluidMediaDevice::PositionMilliseconds() {
    if (!open_) {
        return 0;
    }
    std::lock_guard lock(renderMutex_);
    if (playedFrames_ >= endFrame_) {
        return lengthMilliseconds_;
    }
    return std::min(playedFrames_ * 1000 / kSampleRate, lengthMilliseconds_);
}

bool FluidMediaDevice::IsPlaying() {
    std::lock_guard lock(renderMutex_);
    return playing_;
}

} // namespace velmo
