// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/panel_time.h"
#include "playback/playback_controller.h"
#include "scripted_media_device.h"
#include "scripted_playback_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace velmo {
namespace {

using scripted::ScriptedMediaDevice;
using scripted::ScriptedPlaybackHost;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Optional;
using Log = std::vector<std::string>;

// PathOf joins this and the file name without adding a separator, so the trailing slash has to
// stay.
constexpr const char* kFolder = "/data/MidiFile/";
// The numbers are ids of the fixture's records. kAlbum and kOtherAlbum share none, so a test can
// tell from the current record or the opened file which album a play came from.
const std::vector<std::int32_t> kAlbum = {1, 2, 3};
const std::vector<std::int32_t> kOtherAlbum = {4, 5};
const std::vector<std::int32_t> kAlbumOfOne = {5};

std::string PathOf(const std::string& file) {
    return kFolder + file;
}

// The commands PlayMidi sends for a file that opens.
Log PlayFileLog(const std::string& file) {
    // "Length" comes last, after "Play". StartsResumesOrStops depends on that to tell a newly
    // opened file from a resume, whose log ends in "Play".
    return {"SetFileName " + PathOf(file), "Open", "SetNotify 1",
            "SetTimeFormat Smpte24",       "Play", "Length"};
}
Log Concat(Log first, const Log& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
// The stop that makes room for another file. It keeps notices on, since the command then waits for
// one; the user's own Stop turns them off with "SetNotify 0" and does not wait.
const Log kStopForWait = {"SetNotify 1", "Stop"};
// A resume neither names nor opens a file, which is how the logs tell it from a new play.
const Log kResume = {"SetNotify 1", "Play"};

// A node at depth 0 is an album and carries its record ids in ChildIds. EntryNode below is at
// depth 1 and carries its album in ParentChildIds, where the index picks the entry:
// EntryNode(kAlbum, 2) means record 3.
AlbumNodeSelection AlbumNode(std::vector<std::int32_t> entries) {
    return {
        .Depth = 0, .IndexAmongSiblings = 0, .ChildIds = std::move(entries), .ParentChildIds = {}};
}
AlbumNodeSelection EntryNode(std::vector<std::int32_t> album, int index) {
    return {.Depth = 1,
            .IndexAmongSiblings = index,
            .ChildIds = {},
            .ParentChildIds = std::move(album)};
}

class PlaybackControllerTest : public ::testing::Test {
protected:
    PlaybackControllerTest() {
        // Connects the scripted device to the controller: a notice the device gives, for a stop or
        // for the end of a play, arrives at OnDeviceNotice.
        device_.OnNotify = [this](NoticeKind kind) { controller_.OnDeviceNotice(kind); };
        host_.records = {
            {1, {.ID = 1, .Title = "Alpha", .Artist = "a", .File = "a.mid", .Rating = 1}},
            {2, {.ID = 2, .Title = "Beta", .Artist = "b", .File = "b.mid", .Rating = 0}},
            {3, {.ID = 3, .Title = "Gamma", .Artist = "c", .File = "c.mid", .Rating = 2}},
            {4, {.ID = 4, .Title = "Delta", .Artist = "d", .File = "d.mid", .Rating = 1}},
            {5, {.ID = 5, .Title = "Epsilon", .Artist = "e", .File = "e.mid", .Rating = 1}},
        };
    }

    // Acts as a click on a selected record, then lets the host deal with pending events before the
    // test looks at the result. The selection stays set afterwards, so a later play command would
    // use it again.
    void PlayRecord(std::int32_t id) {
        host_.selectedRecord = id;
        controller_.PlaySelectedRecord();
        host_.Settle();
    }
    void PlayAlbum(AlbumNodeSelection node) {
        host_.selectedNode = std::move(node);
        controller_.PlaySelectedAlbum();
        host_.Settle();
    }
    // Ends the running play as the device would and lets the controller react. With Successful a
    // single play starts over and an album goes on to its next entry; the other kinds change
    // nothing.
    void EndPlay(NoticeKind kind = NoticeKind::Successful) {
        device_.EndPlay(kind);
        host_.Settle();
    }

    // Brings playback into a state through the user's commands, with record 4 or the album
    // {4, 5}, and clears the device's log.
    void Reach(PlayState state) {
        // Each state is reached with the same commands a user would give, so the controller's
        // queue, current record and panels are those that belong to the state. Records 4 and 5 are
        // used because the tests then play records 1 to 3.
        switch (state) {
        case PlayState::Idle:
            break;
        case PlayState::SinglePlaying:
            PlayRecord(4);
            break;
        case PlayState::AlbumPlaying:
            PlayAlbum(AlbumNode(kOtherAlbum));
            break;
        case PlayState::Stopped:
            PlayRecord(4);
            controller_.Stop();
            break;
        case PlayState::SinglePaused:
            PlayRecord(4);
            controller_.PauseRecord();
            break;
        case PlayState::AlbumPaused:
            PlayAlbum(AlbumNode(kOtherAlbum));
            controller_.PauseAlbum();
            break;
        case PlayState::Stopping:
            // FAIL returns from Reach, not from the calling test.
            FAIL() << "the stopping state exists only inside a command";
        }
        host_.Settle();
        ASSERT_EQ(controller_.State(), state);
        // Without a selection the play commands must do nothing, so a test has to choose its own
        // record or node after Reach. Clearing the log keeps the commands sent here out of what
        // the test compares.
        host_.selectedRecord.reset();
        host_.selectedNode.reset();
        device_.TakeLog();
    }

    // The device takes the host, and the controller takes both by the time it is built, so this
    // order of declaration is required. Destruction runs the other way, the controller first.
    ScriptedPlaybackHost host_;
    ScriptedMediaDevice device_{host_};
    PlaybackController controller_{device_, host_, kFolder};
};

// These words become parts of gtest test names, which allow letters, digits and underscores and
// must be unique within a suite. The "?" at the end is reached just for a value outside the
// enumeration.
std::string NameOf(PlayState state) {
    switch (state) {
    case PlayState::Idle:
        return "Idle";
    case PlayState::AlbumPlaying:
        return "AlbumPlaying";
    case PlayState::SinglePlaying:
        return "SinglePlaying";
    case PlayState::Stopped:
        return "Stopped";
    case PlayState::SinglePaused:
        return "SinglePaused";
    case PlayState::AlbumPaused:
        return "AlbumPaused";
    case PlayState::Stopping:
        return "Stopping";
    }
    return "?";
}

} // namespace

// Parameter printers name the cases in test output; gtest looks for a velmo type's printer in
// velmo itself.
static void PrintTo(PlayState state, std::ostream* out) {
    *out << NameOf(state);
}

namespace {

// Test names from the cases' own NameOf.
template <class Case> std::string ParamName(const ::testing::TestParamInfo<Case>& info) {
    // The NameOf overloads for the case structs are declared further down. They are still found,
    // by argument-dependent lookup when the template is instantiated, because the structs live in
    // the same unnamed namespace.
    return NameOf(info.param);
}

// Stopping is left out because Reach cannot bring the controller there. A new state needs an entry
// here as well as in NameOf and Reach.
const std::vector<PlayState> kReachableStates = {PlayState::Idle,          PlayState::AlbumPlaying,
                                                 PlayState::SinglePlaying, PlayState::Stopped,
                                                 PlayState::SinglePaused,  PlayState::AlbumPaused};

// ---------------------------------------------------------------------------------------------
// Status bar times

struct PanelTimeCase {
    PackedTime time;
    const char* shown;
};

void PrintTo(const PanelTimeCase& c, std::ostream* out) {
    *out << c.shown;
}

class PanelTimeTest : public ::testing::TestWithParam<PanelTimeCase> {};

TEST_P(PanelTimeTest, ShowsMinutesAndSecondsOnly) {
    EXPECT_EQ(FormatPanelTime(GetParam().time), GetParam().shown);
}

// The arguments of PackSmpte24 are hours, minutes, seconds and frames. Hours are dropped, so
// 1:02:03 shows as 02:03, and so are frames, so 7 seconds and 23 frames show as 00:07. Minutes are
// not cut to two digits: 120 stays 120.
INSTANTIATE_TEST_SUITE_P(Times, PanelTimeTest,
                         ::testing::Values(PanelTimeCase{0, "00:00"},
                                           PanelTimeCase{PackSmpte24(1, 2, 3, 0), "02:03"},
                                           PanelTimeCase{PackSmpte24(0, 0, 7, 23), "00:07"},
                                           PanelTimeCase{PackSmpte24(0, 59, 59, 23), "59:59"},
                                           PanelTimeCase{PackSmpte24(0, 120, 5, 0), "120:05"}));

// ---------------------------------------------------------------------------------------------
// Play the selected record, from every state

struct PlayRecordCase {
    PlayState from;
    Log commands; // what the device is sent for record 2
    // False when a paused record is resumed: the selected record 2 is then ignored and the current
    // record stays what it was.
    bool opensRecord;
};

class PlayRecordTest : public PlaybackControllerTest,
                       public ::testing::WithParamInterface<PlayRecordCase> {};

// Whatever the starting state, the command must leave a record playing. What differs is whether
// record 2 is opened and whether a stop has to come first.
TEST_P(PlayRecordTest, EndsInSinglePlay) {
    const PlayRecordCase& c = GetParam();
    Reach(c.from);
    const std::int32_t recordBefore = controller_.CurrentRecord();

    host_.selectedRecord = 2;
    controller_.PlaySelectedRecord();
    host_.Settle();

    EXPECT_EQ(controller_.State(), PlayState::SinglePlaying);
    EXPECT_EQ(device_.TakeLog(), c.commands);
    // The play must still be running on the device; the controller's state alone would not show
    // that.
    EXPECT_TRUE(device_.PlayPending());
    if (c.opensRecord) {
        EXPECT_EQ(controller_.CurrentRecord(), 2);
        EXPECT_EQ(host_.panels[2], "Beta");
        // 03:25 is the length the scripted device reports for a file whose length the test has not
        // set.
        EXPECT_EQ(host_.panels[1], "03:25");
        // The queue is optional. Having none and having an empty one both mean that no album is in
        // play, so either is accepted here.
        if (controller_.PlayQueue()) {
            EXPECT_THAT(*controller_.PlayQueue(), IsEmpty());
        }
    } else {
        EXPECT_EQ(controller_.CurrentRecord(), recordBefore);
    }
}

std::string NameOf(const PlayRecordCase& c) {
    return NameOf(c.from);
}
void PrintTo(const PlayRecordCase& c, std::ostream* out) {
    *out << NameOf(c);
}

// A stop comes first just where the device is still playing. From Stopped and AlbumPaused the new
// file is opened straight away, and SinglePaused resumes instead of opening record 2.
INSTANTIATE_TEST_SUITE_P(
    States, PlayRecordTest,
    ::testing::Values(
        PlayRecordCase{PlayState::Idle, PlayFileLog("b.mid"), true},
        PlayRecordCase{PlayState::Stopped, PlayFileLog("b.mid"), true},
        PlayRecordCase{PlayState::AlbumPaused, PlayFileLog("b.mid"), true},
        PlayRecordCase{PlayState::SinglePaused, kResume, false},
        PlayRecordCase{PlayState::SinglePlaying, Concat(kStopForWait, PlayFileLog("b.mid")), true},
        PlayRecordCase{PlayState::AlbumPlaying, Concat(kStopForWait, PlayFileLog("b.mid")), true}),
    ParamName<PlayRecordCase>);

// ---------------------------------------------------------------------------------------------
// Play the selected album or entry, from every state

enum class NodeKind { Album, ThirdEntry, EmptyAlbum };

struct PlayAlbumCase {
    PlayState from;
    NodeKind node;
    // The state expected after the command, which differs by node: an empty album can leave things
    // alone, resume or stop, depending on the state it meets.
    PlayState to;
    Log commands;
};

class PlayAlbumTest : public PlaybackControllerTest,
                      public ::testing::WithParamInterface<PlayAlbumCase> {};

TEST_P(PlayAlbumTest, StartsResumesOrStops) {
    const PlayAlbumCase& c = GetParam();
    Reach(c.from);
    // Kept to show that a resume, a refused play and a play of an empty album leave the queue as
    // it was.
    const auto queueBefore = controller_.PlayQueue();

    switch (c.node) {
    case NodeKind::Album:
        host_.selectedNode = AlbumNode(kAlbum);
        break;
    case NodeKind::ThirdEntry:
        // Index 2 of kAlbum is record 3, so c.mid is the file expected to open while the whole
        // album becomes the queue.
        host_.selectedNode = EntryNode(kAlbum, 2);
        break;
    case NodeKind::EmptyAlbum:
        host_.selectedNode = AlbumNode({});
        break;
    }
    controller_.PlaySelectedAlbum();
    host_.Settle();

    EXPECT_EQ(controller_.State(), c.to);
    EXPECT_EQ(device_.TakeLog(), c.commands);
    // PlayFileLog ends in "Length", kResume in "Play" and kStopForWait in "Stop", so the last
    // command tells a new play from the others.
    const bool started = !c.commands.empty() && c.commands.back() == "Length";
    if (started) {
        EXPECT_THAT(controller_.PlayQueue(), Optional(kAlbum));
        EXPECT_EQ(controller_.QueueIndex(), c.node == NodeKind::ThirdEntry ? 2 : 0);
    } else {
        // This also covers an empty album chosen during album play: the play stops, yet the
        // earlier queue stays in place, unlike after the user's Stop.
        EXPECT_EQ(controller_.PlayQueue(), queueBefore);
    }
}

std::string NameOf(const PlayAlbumCase& c) {
    // Indexed by the enumerator's value, so the words must keep the order of NodeKind.
    const char* node[] = {"Album", "Entry", "EmptyAlbum"};
    return NameOf(c.from) + "_" + node[static_cast<int>(c.node)];
}
void PrintTo(const PlayAlbumCase& c, std::ostream* out) {
    *out << NameOf(c);
}

// A paused album resumes whatever node is selected, even an empty album. A paused record does not
// resume here: an album with entries replaces it and an empty one leaves it paused. While
// something plays, the stop comes before the node's entries matter, so an empty album ends in
// Stopped.
INSTANTIATE_TEST_SUITE_P(
    StatesAndNodes, PlayAlbumTest,
    ::testing::Values(
        PlayAlbumCase{PlayState::Idle, NodeKind::Album, PlayState::AlbumPlaying,
                      PlayFileLog("a.mid")},
        PlayAlbumCase{PlayState::Idle, NodeKind::ThirdEntry, PlayState::AlbumPlaying,
                      PlayFileLog("c.mid")},
        PlayAlbumCase{PlayState::Idle, NodeKind::EmptyAlbum, PlayState::Idle, {}},
        PlayAlbumCase{PlayState::Stopped, NodeKind::ThirdEntry, PlayState::AlbumPlaying,
                      PlayFileLog("c.mid")},
        PlayAlbumCase{PlayState::Stopped, NodeKind::EmptyAlbum, PlayState::Stopped, {}},
        PlayAlbumCase{PlayState::SinglePaused, NodeKind::Album, PlayState::AlbumPlaying,
                      PlayFileLog("a.mid")},
        PlayAlbumCase{PlayState::SinglePaused, NodeKind::EmptyAlbum, PlayState::SinglePaused, {}},
        PlayAlbumCase{PlayState::AlbumPaused, NodeKind::Album, PlayState::AlbumPlaying, kResume},
        PlayAlbumCase{PlayState::AlbumPaused, NodeKind::EmptyAlbum, PlayState::AlbumPlaying,
                      kResume},
        PlayAlbumCase{PlayState::SinglePlaying, NodeKind::Album, PlayState::AlbumPlaying,
                      Concat(kStopForWait, PlayFileLog("a.mid"))},
        PlayAlbumCase{PlayState::SinglePlaying, NodeKind::EmptyAlbum, PlayState::Stopped,
                      kStopForWait},
        PlayAlbumCase{PlayState::AlbumPlaying, NodeKind::ThirdEntry, PlayState::AlbumPlaying,
                      Concat(kStopForWait, PlayFileLog("c.mid"))},
        PlayAlbumCase{PlayState::AlbumPlaying, NodeKind::EmptyAlbum, PlayState::Stopped,
                      kStopForWait}),
    ParamName<PlayAlbumCase>);

// ---------------------------------------------------------------------------------------------
// Commands that do nothing in a state

class UnchangedStateTest : public PlaybackControllerTest,
                           public ::testing::WithParamInterface<PlayState> {
protected:
    // Runs one command and checks that state, queue and device are untouched. As the state is
    // compared with the test parameter, several commands can be tried in a row after one Reach.
    // The trace puts the command's name into a failure message.
    void ExpectNothingHappens(void (PlaybackController::*command)(), const char* name) {
        SCOPED_TRACE(name);
        const auto queue = controller_.PlayQueue();
        (controller_.*command)();
        host_.Settle();
        EXPECT_EQ(controller_.State(), GetParam());
        EXPECT_EQ(controller_.PlayQueue(), queue);
        EXPECT_THAT(device_.TakeLog(), IsEmpty());
    }
};

// Reach has cleared both selections, so each play command finds nothing to act on. In the paused
// states this shows that a resume through these buttons needs a selection too, though it does not
// use it to choose the file.
TEST_P(UnchangedStateTest, PlayCommandsNeedASelectionEvenToResume) {
    Reach(GetParam());
    ExpectNothingHappens(&PlaybackController::PlaySelectedRecord, "play record");
    ExpectNothingHappens(&PlaybackController::PlaySelectedAlbum, "play album");
}

INSTANTIATE_TEST_SUITE_P(States, UnchangedStateTest, ::testing::ValuesIn(kReachableStates),
                         ParamName<PlayState>);

// A suite of its own, so that it can be instantiated without AlbumPlaying, the one state in which
// next and previous act. It inherits ExpectNothingHappens.
class NoAlbumPlayTest : public UnchangedStateTest {};

TEST_P(NoAlbumPlayTest, NextAndPreviousActOnlyInAlbumPlay) {
    Reach(GetParam());
    ExpectNothingHappens(&PlaybackController::Next, "next");
    ExpectNothingHappens(&PlaybackController::Previous, "previous");
}

INSTANTIATE_TEST_SUITE_P(States, NoAlbumPlayTest,
                         ::testing::Values(PlayState::Idle, PlayState::SinglePlaying,
                                           PlayState::Stopped, PlayState::SinglePaused,
                                           PlayState::AlbumPaused),
                         ParamName<PlayState>);

// ---------------------------------------------------------------------------------------------
// Pause and stop

struct PauseCase {
    PlayState from;
    bool single; // the record pause button, else the album pause button
    PlayState to;
};

class PauseTest : public PlaybackControllerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, PausesOnlyItsOwnKindOfPlay) {
    const PauseCase& c = GetParam();
    Reach(c.from);
    c.single ? controller_.PauseRecord() : controller_.PauseAlbum();
    host_.Settle();
    EXPECT_EQ(controller_.State(), c.to);
    const Log pause = {"SetNotify 0", "Pause"};
    // Commands are expected exactly where the state changes. Notices are turned off before the
    // pause, and kResume turns them on again.
    EXPECT_EQ(device_.TakeLog(), c.from != c.to ? pause : Log{});
}

std::string NameOf(const PauseCase& c) {
    return NameOf(c.from) + (c.single ? "_Single" : "_Album");
}
void PrintTo(const PauseCase& c, std::ostream* out) {
    *out << NameOf(c);
}

// Besides the two real pauses, the table covers a second press, which does not resume, the button
// of the other kind of play, and states with nothing playing. In those cases the device must
// receive no command.
INSTANTIATE_TEST_SUITE_P(
    States, PauseTest,
    ::testing::Values(PauseCase{PlayState::SinglePlaying, true, PlayState::SinglePaused},
                      PauseCase{PlayState::AlbumPlaying, false, PlayState::AlbumPaused},
                      PauseCase{PlayState::SinglePaused, true, PlayState::SinglePaused},
                      PauseCase{PlayState::AlbumPaused, false, PlayState::AlbumPaused},
                      PauseCase{PlayState::SinglePlaying, false, PlayState::SinglePlaying},
                      PauseCase{PlayState::AlbumPlaying, true, PlayState::AlbumPlaying},
                      PauseCase{PlayState::Stopped, true, PlayState::Stopped},
                      PauseCase{PlayState::Idle, false, PlayState::Idle}),
    ParamName<PauseCase>);

class StopTest : public PlaybackControllerTest, public ::testing::WithParamInterface<PlayState> {};

TEST_P(StopTest, StopsRewindsAndEmptiesTheQueue) {
    Reach(GetParam());
    controller_.Stop();
    host_.Settle();
    // Before the first play no file is open, so Stop must leave the device alone and the state at
    // Idle instead of moving to Stopped.
    if (GetParam() == PlayState::Idle) {
        EXPECT_EQ(controller_.State(), PlayState::Idle);
        EXPECT_THAT(device_.TakeLog(), IsEmpty());
        return;
    }
    EXPECT_EQ(controller_.State(), PlayState::Stopped);
    // The same three commands are expected from the playing, paused and already stopped states.
    // With notices off there is nothing to wait for, and the rewind makes the elapsed time start
    // from zero.
    EXPECT_THAT(device_.TakeLog(), ElementsAre("SetNotify 0", "Stop", "SeekToStart"));
    EXPECT_FALSE(device_.PlayPending());
    if (controller_.PlayQueue()) {
        EXPECT_THAT(*controller_.PlayQueue(), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(States, StopTest, ::testing::ValuesIn(kReachableStates),
                         ParamName<PlayState>);

// ---------------------------------------------------------------------------------------------
// Moving through an album: next, previous and the end of an entry

enum class Move { Next, Previous, EntryEnds };

struct AlbumMoveCase {
    const char* name;
    std::vector<std::int32_t> album;
    int startIndex;
    Move move;
    // Matters to Previous, which reads the position to choose between restarting the entry and
    // going back one; the other moves do not ask the device for it.
    PackedTime position; // where the playing entry stands
    int index;           // the queue index afterwards
    Log commands;
};

class AlbumMoveTest : public PlaybackControllerTest,
                      public ::testing::WithParamInterface<AlbumMoveCase> {};

TEST_P(AlbumMoveTest, PlaysTheRightEntry) {
    const AlbumMoveCase& c = GetParam();
    // Starting from an entry node sets both the queue and its index, so a case can begin anywhere
    // in the album.
    PlayAlbum(EntryNode(c.album, c.startIndex));
    device_.SetPosition(c.position);
    device_.TakeLog();

    switch (c.move) {
    case Move::Next:
        controller_.Next();
        break;
    case Move::Previous:
        controller_.Previous();
        break;
    case Move::EntryEnds:
        // Goes to the device directly, without the EndPlay helper, because the Settle after the
        // switch serves all three moves.
        device_.EndPlay();
        break;
    }
    host_.Settle();

    EXPECT_EQ(controller_.State(), PlayState::AlbumPlaying);
    EXPECT_EQ(controller_.QueueIndex(), c.index);
    EXPECT_EQ(device_.TakeLog(), c.commands);
    EXPECT_TRUE(device_.PlayPending());
    // The expected record is derived from the queue index: index 2 in kAlbum gives record 3, whose
    // title "Gamma" must be in the panel.
    const std::int32_t playing = c.album[static_cast<std::size_t>(c.index)];
    EXPECT_EQ(controller_.CurrentRecord(), playing);
    EXPECT_EQ(host_.panels[2], host_.records[playing].Title);
}

// Built when the program starts, from kStopForWait above. Objects in one source file are
// initialised in the order they are defined, so this must stay below it.
const Log kNextLog = Concat(kStopForWait, PlayFileLog("b.mid"));
// A restart keeps the open file: it stops, rewinds and plays, with no "Open" and no "Length".
const Log kRestartLog = {"Position", "SetNotify 1", "Stop", "SeekToStart", "Play"};
Log PreviousLog(const std::string& file) {
    // The position is read before the stop, because it decides which entry to play; after that the
    // sequence is the same as for Next.
    return Concat(Concat({"Position"}, kStopForWait), PlayFileLog(file));
}

std::string NameOf(const AlbumMoveCase& c) {
    return c.name;
}
void PrintTo(const AlbumMoveCase& c, std::ostream* out) {
    *out << NameOf(c);
}

// Next wraps from index 2 to 0 and Previous from 0 to 2. Previous goes back when the seconds part
// of the position is 1 or less, also at 01:01, and restarts the entry at 2 or 30 seconds. When an
// entry ends by itself no stop is sent, since nothing is playing any more. An album of one entry
// plays that entry again in each case.
INSTANTIATE_TEST_SUITE_P(
    Moves, AlbumMoveTest,
    ::testing::Values(AlbumMoveCase{"NextFromFirst", kAlbum, 0, Move::Next, 0, 1, kNextLog},
                      AlbumMoveCase{"NextFromLastWrapsToFirst", kAlbum, 2, Move::Next, 0, 0,
                                    Concat(kStopForWait, PlayFileLog("a.mid"))},
                      AlbumMoveCase{"EndOfEntryPlaysNext", kAlbum, 0, Move::EntryEnds, 0, 1,
                                    PlayFileLog("b.mid")},
                      AlbumMoveCase{"EndOfLastPlaysFirst", kAlbum, 2, Move::EntryEnds, 0, 0,
                                    PlayFileLog("a.mid")},
                      AlbumMoveCase{"PreviousAtOneSecondGoesBack", kAlbum, 1, Move::Previous,
                                    PackSmpte24(0, 0, 1, 23), 0, PreviousLog("a.mid")},
                      AlbumMoveCase{"PreviousAtOneMinuteOneSecondGoesBack", kAlbum, 1,
                                    Move::Previous, PackSmpte24(0, 1, 1, 0), 0,
                                    PreviousLog("a.mid")},
                      AlbumMoveCase{"PreviousOnFirstWrapsToLast", kAlbum, 0, Move::Previous,
                                    PackSmpte24(0, 0, 0, 5), 2, PreviousLog("c.mid")},
                      AlbumMoveCase{"PreviousAtTwoSecondsRestarts", kAlbum, 1, Move::Previous,
                                    PackSmpte24(0, 0, 2, 0), 1, kRestartLog},
                      AlbumMoveCase{"PreviousAtThirtySecondsRestarts", kAlbum, 1, Move::Previous,
                                    PackSmpte24(0, 0, 30, 0), 1, kRestartLog},
                      AlbumMoveCase{"OneEntryNextPlaysItAgain", kAlbumOfOne, 0, Move::Next, 0, 0,
                                    Concat(kStopForWait, PlayFileLog("e.mid"))},
                      AlbumMoveCase{"OneEntryPreviousPlaysItAgain", kAlbumOfOne, 0, Move::Previous,
                                    PackSmpte24(0, 0, 1, 0), 0, PreviousLog("e.mid")},
                      AlbumMoveCase{"OneEntryPreviousLaterRestarts", kAlbumOfOne, 0, Move::Previous,
                                    PackSmpte24(0, 0, 40, 0), 0, kRestartLog},
                      AlbumMoveCase{"OneEntryEndPlaysItAgain", kAlbumOfOne, 0, Move::EntryEnds, 0,
                                    0, PlayFileLog("e.mid")}),
    ParamName<AlbumMoveCase>);

// ---------------------------------------------------------------------------------------------
// Notices: only the end of the current play repeats or advances

struct NoticeCase {
    bool album;
    NoticeKind kind;
    Log commands;
};

class NoticeTest : public PlaybackControllerTest,
                   public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeTest, OnlyTheEndOfThePlayGoesOn) {
    const NoticeCase& c = GetParam();
    c.album ? PlayAlbum(AlbumNode(kAlbum)) : PlayRecord(2);
    device_.TakeLog();
    EndPlay(c.kind);
    // The state stays a playing one for all four kinds, including Failed; the difference lies in
    // the commands sent.
    EXPECT_EQ(controller_.State(), c.album ? PlayState::AlbumPlaying : PlayState::SinglePlaying);
    EXPECT_EQ(device_.TakeLog(), c.commands);
}

std::string NameOf(const NoticeCase& c) {
    // Picked by the numeric value of the kind, so the words must keep the order of the NoticeKind
    // enumerators.
    const char* kind[] = {"Successful", "Superseded", "Aborted", "Failed"};
    return std::string(c.album ? "Album_" : "Single_") + kind[static_cast<int>(c.kind)];
}
void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << NameOf(c);
}

// A successful end repeats a single record with a bare "Play", since its file is still open, but
// an album has to open the file of its next entry. The other three kinds must send nothing.
INSTANTIATE_TEST_SUITE_P(Kinds, NoticeTest,
                         ::testing::Values(NoticeCase{false, NoticeKind::Successful, {"Play"}},
                                           NoticeCase{false, NoticeKind::Superseded, {}},
                                           NoticeCase{false, NoticeKind::Aborted, {}},
                                           NoticeCase{false, NoticeKind::Failed, {}},
                                           NoticeCase{true, NoticeKind::Successful,
                                                      PlayFileLog("b.mid")},
                                           NoticeCase{true, NoticeKind::Superseded, {}},
                                           NoticeCase{true, NoticeKind::Aborted, {}},
                                           NoticeCase{true, NoticeKind::Failed, {}}),
                         ParamName<NoticeCase>);

TEST_F(PlaybackControllerTest, SinglePlayRepeatsAtEveryEnd) {
    PlayRecord(2);
    device_.TakeLog();
    for (int round = 0; round < 3; ++round) {
        EndPlay();
    }
    // Three ends give exactly three plays: one notice must not start two, and no repeat may be
    // skipped or open the file again.
    EXPECT_THAT(device_.TakeLog(), ElementsAre("Play", "Play", "Play"));
    EXPECT_EQ(controller_.State(), PlayState::SinglePlaying);
}

// A device whose stop completes on another thread delivers the stop's notice after the wait has
// ended on the interrupted play's notice and the next file plays.
struct LateStopNoticeCase {
    const char* name;
    bool album;
};

class LateStopNoticeTest : public PlaybackControllerTest,
                           public ::testing::WithParamInterface<LateStopNoticeCase> {};

TEST_P(LateStopNoticeTest, NeitherChainsPlaysNorSkipsEntries) {
    // Has to come before the first play, so that the notice of the stop made while switching to
    // record 2 is the one held back.
    device_.HoldCommandNotices();
    if (GetParam().album) {
        PlayAlbum(AlbumNode(kAlbum));
        // Moves from index 0 to 1, so both variants end up playing record 2 with the notice of the
        // earlier stop still outstanding.
        controller_.Next();
    } else {
        PlayRecord(1);
        host_.selectedRecord = 2;
        controller_.PlaySelectedRecord();
    }
    host_.Settle();
    device_.TakeLog();

    // The old stop's notice now arrives in the middle of the new play. Taken for the end of that
    // play, it would repeat record 2 or move the album on to record 3, and the empty log rules out
    // both.
    device_.ReleaseHeldNotices();
    host_.Settle();

    EXPECT_THAT(device_.TakeLog(), IsEmpty());
    EXPECT_EQ(controller_.CurrentRecord(), 2);
    if (GetParam().album) {
        EXPECT_EQ(controller_.QueueIndex(), 1);
    }
    EndPlay(); // the real end still goes on
    // "Play" occurs in both outcomes, the repeat of a single record and the opening of the album's
    // next file, so one check serves both variants.
    EXPECT_THAT(device_.TakeLog(), ::testing::Contains("Play"));
}

std::string NameOf(const LateStopNoticeCase& c) {
    return c.name;
}
void PrintTo(const LateStopNoticeCase& c, std::ostream* out) {
    *out << NameOf(c);
}

INSTANTIATE_TEST_SUITE_P(Plays, LateStopNoticeTest,
                         ::testing::Values(LateStopNoticeCase{"Single", false},
                                           LateStopNoticeCase{"Album", true}),
                         ParamName<LateStopNoticeCase>);

// ---------------------------------------------------------------------------------------------
// Elapsed time and the status bar

TEST_F(PlaybackControllerTest, TimerShowsTheElapsedTimeExceptBeforeTheFirstPlay) {
    // Before the first play no file is open, so the timer must not even ask the device for a
    // position.
    controller_.ShowElapsedTime();
    EXPECT_EQ(host_.panels[0], "");
    EXPECT_THAT(device_.TakeLog(), IsEmpty());

    // Set before the play because the total time is read when the file starts. One hour, 4
    // minutes, 5 seconds and 12 frames shows as 04:05, without the hour and the frames.
    device_.SetLength(PathOf("b.mid"), PackSmpte24(1, 4, 5, 12));
    PlayRecord(2);
    EXPECT_EQ(host_.panels[1], "04:05");
    device_.SetPosition(PackSmpte24(0, 1, 5, 3));
    controller_.ShowElapsedTime();
    EXPECT_EQ(host_.panels[0], "01:05");

    controller_.PauseRecord();
    device_.SetPosition(PackSmpte24(0, 1, 6, 0));
    controller_.ShowElapsedTime();
    EXPECT_EQ(host_.panels[0], "01:06");

    // Stop rewinds, so the next tick shows 00:00, while the total time and the title of the
    // stopped record stay in their panels.
    controller_.Stop();
    controller_.ShowElapsedTime();
    EXPECT_EQ(host_.panels[0], "00:00");
    EXPECT_EQ(host_.panels[1], "04:05");
    EXPECT_EQ(host_.panels[2], "Beta");
}

// Seeking moves the record that plays or is paused, within the file, and the elapsed time
// follows at once; in every other state nothing happens.
class SeekInState : public PlaybackControllerTest,
                    public ::testing::WithParamInterface<PlayState> {};

TEST_P(SeekInState, MovesWhatPlaysOrIsPausedWithinTheFile) {
    const PlayState state = GetParam();
    Reach(state);
    // True for the two playing and the two paused states, where a file is open and stands at a
    // position of its own.
    const bool moves = state != PlayState::Idle && state != PlayState::Stopped;
    // One minute is 60000 ms. The steps below give 60000 + 5000 = 65000, shown as 01:05; then
    // 65000 - 70000, which is below zero and becomes 0; then 1000000 ms, beyond the end, which
    // becomes the length of 03:25.
    device_.SetPosition(PackSmpte24(0, 1, 0, 0));
    controller_.SeekBy(5000);
    if (!moves) {
        controller_.SeekTo(1000);
        // The prefix also covers "SeekToStart", so no kind of seek is allowed here. The one sent
        // by Stop on the way to Stopped is gone, because Reach cleared the log.
        EXPECT_THAT(device_.TakeLog(), Not(Contains(::testing::StartsWith("Seek"))));
        return;
    }
    EXPECT_THAT(device_.TakeLog(), Contains("Seek 65000"));
    EXPECT_EQ(host_.panels[0], "01:05");
    controller_.SeekBy(-70000);
    EXPECT_THAT(device_.TakeLog(), Contains("Seek 0"));
    EXPECT_EQ(host_.panels[0], "00:00");
    controller_.SeekTo(1'000'000);
    EXPECT_EQ(host_.panels[0], "03:25");
    // Seeking must not start a paused play or pause a running one.
    EXPECT_EQ(controller_.State(), state);
}

INSTANTIATE_TEST_SUITE_P(States, SeekInState,
                         ::testing::Values(PlayState::Idle, PlayState::SinglePlaying,
                                           PlayState::AlbumPlaying, PlayState::Stopped,
                                           PlayState::SinglePaused, PlayState::AlbumPaused),
                         [](const ::testing::TestParamInfo<PlayState>& test) {
                             return NameOf(test.param);
                         });

// ---------------------------------------------------------------------------------------------
// The delete guard

enum class Scene {
    NothingPlayed,
    SinglePlaying,
    SingleStopped,
    AlbumPlaying,
    AlbumPaused,
    AlbumStopped,
    SingleAfterAlbum
};

struct DeleteGuardCase {
    Scene scene;
    std::int32_t record;
    bool allowed;
};

std::string NameOf(const DeleteGuardCase& c) {
    // Indexed by the scene's value, so the words must keep the order of the enumerators in Scene.
    const char* scene[] = {"NothingPlayed", "SinglePlaying", "SingleStopped",   "AlbumPlaying",
                           "AlbumPaused",   "AlbumStopped",  "SingleAfterAlbum"};
    return std::string(scene[static_cast<int>(c.scene)]) + "_Record" + std::to_string(c.record) +
           (c.allowed ? "_Allowed" : "_Refused");
}
void PrintTo(const DeleteGuardCase& c, std::ostream* out) {
    *out << NameOf(c);
}

class DeleteGuardTest : public PlaybackControllerTest,
                        public ::testing::WithParamInterface<DeleteGuardCase> {};

// Each scene is built with ordinary commands, then one record is asked about. A refusal shows one
// message and a permission shows none, so the messages are checked along with the answer.
TEST_P(DeleteGuardTest, RefusesRecordsInUse) {
    const DeleteGuardCase& c = GetParam();
    switch (c.scene) {
    case Scene::NothingPlayed:
        break;
    case Scene::SinglePlaying:
        PlayRecord(4);
        break;
    case Scene::SingleStopped:
        PlayRecord(4);
        controller_.Stop();
        break;
    case Scene::AlbumPlaying:
        PlayAlbum(AlbumNode(kAlbum));
        break;
    case Scene::AlbumPaused:
        PlayAlbum(AlbumNode(kAlbum));
        controller_.PauseAlbum();
        break;
    case Scene::AlbumStopped:
        PlayAlbum(AlbumNode(kAlbum));
        controller_.Stop();
        break;
    case Scene::SingleAfterAlbum:
        PlayAlbum(AlbumNode(kAlbum));
        PlayRecord(4);
        break;
    }
    host_.Settle();

    EXPECT_EQ(controller_.CanDeleteMidi(c.record), c.allowed);
    EXPECT_EQ(host_.messages, c.allowed ? std::vector<std::string>{}
                                        : std::vector<std::string>{kRecordInUseMessage});
}

// While an album plays or is paused, its entries are refused, whichever of them is playing. Stop
// empties the queue, after which just the current record 1 is refused and 2 may go. Playing record
// 4 after the album also empties the queue, so 3 may go. A stopped single record is still current
// and stays refused.
INSTANTIATE_TEST_SUITE_P(Scenes, DeleteGuardTest,
                         ::testing::Values(DeleteGuardCase{Scene::NothingPlayed, 1, true},
                                           DeleteGuardCase{Scene::SinglePlaying, 4, false},
                                           DeleteGuardCase{Scene::SinglePlaying, 1, true},
                                           DeleteGuardCase{Scene::SingleStopped, 4, false},
                                           DeleteGuardCase{Scene::AlbumPlaying, 1, false},
                                           DeleteGuardCase{Scene::AlbumPlaying, 3, false},
                                           DeleteGuardCase{Scene::AlbumPlaying, 4, true},
                                           DeleteGuardCase{Scene::AlbumPaused, 2, false},
                                           DeleteGuardCase{Scene::AlbumStopped, 1, false},
                                           DeleteGuardCase{Scene::AlbumStopped, 2, true},
                                           DeleteGuardCase{Scene::SingleAfterAlbum, 3, true},
                                           DeleteGuardCase{Scene::SingleAfterAlbum, 4, false}),
                         ParamName<DeleteGuardCase>);

// ---------------------------------------------------------------------------------------------
// Commands run inside other commands' event processing

TEST_F(PlaybackControllerTest, PlayRecordDuringAnotherWaitWaitsAndThenPlays) {
    PlayRecord(1);
    device_.TakeLog();
    std::optional<PlayState> stateWhenInnerPlayed;
    // Posted before the command, so it runs when the command first processes events, which here is
    // during the wait for record 1 to stop.
    host_.Post([this, &stateWhenInnerPlayed] {
        host_.selectedRecord = 3;
        controller_.PlaySelectedRecord();
        stateWhenInnerPlayed = controller_.State();
        // Puts back the selection the outer click was made with, so that its target is record 2 no
        // matter when the outer command reads it.
        host_.selectedRecord = 2;
    });
    host_.selectedRecord = 2;
    controller_.PlaySelectedRecord(); // stops record 1 and waits; the click above runs in the wait
    host_.Settle();

    EXPECT_THAT(stateWhenInnerPlayed, Optional(PlayState::SinglePlaying));
    // One stop serves both plays: the inner one opens c.mid after it, and the outer one then opens
    // b.mid over that without another stop.
    EXPECT_EQ(device_.TakeLog(),
              Concat(Concat(kStopForWait, PlayFileLog("c.mid")), PlayFileLog("b.mid")));
    EXPECT_EQ(controller_.State(), PlayState::SinglePlaying);
    EXPECT_EQ(controller_.CurrentRecord(), 2);
    EXPECT_THAT(host_.shownErrors, IsEmpty());
}

// An album is clicked while a record's play waits for a stop. The record must win, and the queue
// the album set up must not survive it.
TEST_F(PlaybackControllerTest, AlbumPlayDuringARecordsWaitGivesWayToTheRecord) {
    PlayRecord(1);
    host_.Post([this] {
        host_.selectedNode = AlbumNode(kAlbum);
        controller_.PlaySelectedAlbum();
    });
    host_.selectedRecord = 4;
    controller_.PlaySelectedRecord();
    host_.Settle();

    EXPECT_EQ(controller_.State(), PlayState::SinglePlaying);
    EXPECT_EQ(controller_.CurrentRecord(), 4);
    // The queue exists but is empty: the album play had filled it and the record's play cleared
    // it.
    EXPECT_THAT(controller_.PlayQueue(), Optional(IsEmpty()));
    // With entries left in the queue this end could move into the album; record 4 must repeat
    // instead.
    EndPlay();
    EXPECT_EQ(controller_.CurrentRecord(), 4);
}

// A play processes events before it opens its file; a play clicked then runs first and opens its
// own file, which the outer play's file then replaces, with the outer play's state and queue.
enum class Outer { Record2, Album };
enum class Inner { Record3, OtherAlbum };

struct PlayInsidePlayCase {
    const char* name;
    // The record that plays before the clicks, or nothing. With one playing, the outer command has
    // to stop it and wait, which adds a round of event processing before its file is opened.
    std::optional<std::int32_t> playingBefore;
    Outer outer;
    Inner inner;
    Log commands;
};

void PrintTo(const PlayInsidePlayCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayInsidePlayTest : public PlaybackControllerTest,
                           public ::testing::WithParamInterface<PlayInsidePlayCase> {
protected:
    // Makes the selection and gives the command in one step without settling, so that an inner
    // click can run inside an outer one. The overload is chosen by the type of the argument.
    void Click(Outer outer) {
        if (outer == Outer::Record2) {
            host_.selectedRecord = 2;
            controller_.PlaySelectedRecord();
        } else {
            host_.selectedNode = AlbumNode(kAlbum);
            controller_.PlaySelectedAlbum();
        }
    }
    void Click(Inner inner) {
        if (inner == Inner::Record3) {
            host_.selectedRecord = 3;
            controller_.PlaySelectedRecord();
        } else {
            host_.selectedNode = AlbumNode(kOtherAlbum);
            controller_.PlaySelectedAlbum();
        }
    }
};

TEST_P(PlayInsidePlayTest, TheOuterPlayWinsWholly) {
    const PlayInsidePlayCase& c = GetParam();
    if (c.playingBefore) {
        PlayRecord(*c.playingBefore);
        device_.TakeLog();
    }
    // The outer play's possible files get a length of 01:02, different from the 03:25 reported for
    // the inner ones, so the length panel shows whose file was measured last.
    device_.SetLength(PathOf("b.mid"), PackSmpte24(0, 1, 2, 0));
    device_.SetLength(PathOf("a.mid"), PackSmpte24(0, 1, 2, 0));
    const auto inner = [this, &c] { Click(c.inner); };
    // With a file playing, the click is posted during the stop's wait, so that it runs after it.
    host_.Post([this, inner, stopFirst = c.playingBefore.has_value()] {
        // With a record playing, this first event runs in the stop's wait and posts the click
        // again; the click then runs in the event processing just before the outer file is opened.
        // Otherwise there is no wait, and the click can run right here.
        stopFirst ? host_.Post(inner) : inner();
    });
    Click(c.outer);
    host_.Settle();

    EXPECT_THAT(host_.shownErrors, IsEmpty());
    EXPECT_EQ(device_.TakeLog(), c.commands);
    const bool album = c.outer == Outer::Album;
    const std::int32_t record = album ? 1 : 2;
    EXPECT_EQ(controller_.State(), album ? PlayState::AlbumPlaying : PlayState::SinglePlaying);
    EXPECT_EQ(controller_.CurrentRecord(), record);
    EXPECT_EQ(host_.panels[1], "01:02");
    EXPECT_EQ(host_.panels[2], host_.records[record].Title);
    if (album) {
        EXPECT_THAT(controller_.PlayQueue(), Optional(kAlbum));
        EXPECT_EQ(controller_.QueueIndex(), 0);
    } else if (controller_.PlayQueue()) {
        EXPECT_THAT(*controller_.PlayQueue(), IsEmpty());
    }
    EXPECT_FALSE(controller_.CanDeleteMidi(record));
    EndPlay();
    // The end of the play shows whose state and queue are in force: the outer album goes on to
    // b.mid at index 1, and the outer record repeats with a bare "Play".
    EXPECT_EQ(device_.TakeLog(), album ? PlayFileLog("b.mid") : Log{"Play"});
}

// In each case the inner file is opened first and the outer one last. Where a record was already
// playing there are two stops, the outer play's and then the one the inner click sends before it
// opens its own file.
INSTANTIATE_TEST_SUITE_P(
    Plays, PlayInsidePlayTest,
    ::testing::Values(
        PlayInsidePlayCase{"RecordInRecordNothingOpenYet", std::nullopt, Outer::Record2,
                           Inner::Record3, Concat(PlayFileLog("c.mid"), PlayFileLog("b.mid"))},
        PlayInsidePlayCase{"RecordInRecordAnotherFileOpen", 1, Outer::Record2, Inner::Record3,
                           Concat(Concat(Concat(kStopForWait, kStopForWait), PlayFileLog("c.mid")),
                                  PlayFileLog("b.mid"))},
        PlayInsidePlayCase{"AlbumInRecord", std::nullopt, Outer::Record2, Inner::OtherAlbum,
                           Concat(PlayFileLog("d.mid"), PlayFileLog("b.mid"))},
        PlayInsidePlayCase{"RecordInAlbum", std::nullopt, Outer::Album, Inner::Record3,
                           Concat(PlayFileLog("c.mid"), PlayFileLog("a.mid"))},
        PlayInsidePlayCase{"AlbumInAlbumAnotherFileOpen", 4, Outer::Album, Inner::OtherAlbum,
                           Concat(Concat(Concat(kStopForWait, kStopForWait), PlayFileLog("d.mid")),
                                  PlayFileLog("a.mid"))}),
    [](const ::testing::TestParamInfo<PlayInsidePlayCase>& test) {
        return std::string(test.param.name);
    });

TEST_F(PlaybackControllerTest, QueueReleasedInsideAnAlbumPlayStaysReleased) {
    // Runs inside the album play, before its file is opened. The record's play and then the
    // release both touch the queue that the outer command still has to work with.
    host_.Post([this] {
        host_.selectedRecord = 3;
        controller_.PlaySelectedRecord();
        controller_.ReleaseQueue(); // the window's close request
    });
    PlayAlbum(AlbumNode(kAlbum));
    EXPECT_EQ(controller_.PlayQueue(), std::nullopt);
    device_.TakeLog();

    EndPlay();
    // Without a queue the end of the entry has nowhere to go on to, so the controller settles in
    // Stopped and sends nothing to the device.
    EXPECT_EQ(controller_.State(), PlayState::Stopped);
    EXPECT_THAT(device_.TakeLog(), IsEmpty());
}

TEST_F(PlaybackControllerTest, StopPressedDuringAWaitEndsIt) {
    PlayRecord(1);
    // The stop arrives while the play of record 2 waits for record 1 to stop. It ends that wait
    // but does not cancel the play, which goes on to open record 2.
    host_.Post([this] { controller_.Stop(); });
    host_.selectedRecord = 2;
    controller_.PlaySelectedRecord();
    host_.Settle();
    EXPECT_EQ(controller_.State(), PlayState::SinglePlaying);
    EXPECT_EQ(controller_.CurrentRecord(), 2);
}

TEST_F(PlaybackControllerTest, NextWhoseQueueAStopEmptiedDuringTheWaitPlaysNothing) {
    PlayAlbum(AlbumNode(kAlbum));
    device_.TakeLog();
    // Stop empties the queue while Next is waiting, so Next must look at the queue again after the
    // wait and find no entry to open.
    host_.Post([this] { controller_.Stop(); });
    controller_.Next();
    host_.Settle();
    EXPECT_EQ(controller_.State(), PlayState::Stopped);
    EXPECT_THAT(device_.TakeLog(), ::testing::Not(::testing::Contains("Open")));
}

// ---------------------------------------------------------------------------------------------
// Files that cannot be opened

enum class OpenedBy { PlayRecord, PlayAlbum, Next, EntryEnd };

class FailedOpenTest : public PlaybackControllerTest,
                       public ::testing::WithParamInterface<OpenedBy> {};

TEST_P(FailedOpenTest, LeavesPlaybackStoppedWithNothingToWaitFor) {
    // b.mid belongs to record 2, which is also index 1 of kAlbum. The four ways below therefore
    // all fail on the same record and can share the checks that follow.
    device_.MakeUnopenable(PathOf("b.mid"));
    const auto failing = [this] {
        switch (GetParam()) {
        case OpenedBy::PlayRecord:
            // Something else is playing first, so the failed open follows a stop, and the state
            // left behind must not be that of the earlier play.
            PlayAlbum(AlbumNode(kOtherAlbum));
            host_.selectedRecord = 2;
            controller_.PlaySelectedRecord();
            break;
        case OpenedBy::PlayAlbum:
            PlayRecord(4);
            host_.selectedNode = EntryNode(kAlbum, 1);
            controller_.PlaySelectedAlbum();
            break;
        case OpenedBy::Next:
            PlayAlbum(AlbumNode(kAlbum));
            controller_.Next();
            break;
        case OpenedBy::EntryEnd:
            PlayAlbum(AlbumNode(kAlbum));
            device_.EndPlay();
            host_.Settle();
            break;
        }
    };
    // When an entry ends, the next file is opened while a notice is handled and no command is
    // there to receive the exception, so the error is shown through the host. In the other cases
    // it passes through the command to the caller.
    if (GetParam() == OpenedBy::EntryEnd) {
        failing();
        EXPECT_THAT(host_.shownErrors, ElementsAre(ScriptedMediaDevice::kOpenFailure));
    } else {
        try {
            failing();
            ADD_FAILURE() << "the open failure did not reach the window";
        } catch (const EMCIDeviceError& error) {
            EXPECT_STREQ(error.what(), ScriptedMediaDevice::kOpenFailure);
        }
    }
    // The exception left the command before the events were dealt with, so this is done here,
    // ahead of the checks.
    host_.Settle();

    EXPECT_EQ(controller_.State(), PlayState::Stopped);
    // The record that failed still becomes the current one and its title is shown, but both time
    // panels are blank because no file is open. The timer must leave them so.
    EXPECT_EQ(controller_.CurrentRecord(), 2);
    EXPECT_EQ(host_.panels[0], "");
    EXPECT_EQ(host_.panels[1], "");
    EXPECT_EQ(host_.panels[2], "Beta");
    controller_.ShowElapsedTime();
    EXPECT_EQ(host_.panels[0], "");

    // The next play neither waits for a stop nor fails.
    device_.TakeLog();
    PlayRecord(3);
    // No stop at the front: after a failed open the controller must know that nothing is playing,
    // or it would wait for a notice that does not come.
    EXPECT_EQ(device_.TakeLog(), PlayFileLog("c.mid"));
    EXPECT_EQ(controller_.State(), PlayState::SinglePlaying);
    controller_.ShowElapsedTime();
    EXPECT_EQ(host_.panels[0], "00:00");
}

std::string NameOf(OpenedBy by) {
    // Indexed by the enumerator's value, so the words must keep the order of OpenedBy.
    const char* name[] = {"PlayRecord", "PlayAlbum", "Next", "EntryEnd"};
    return name[static_cast<int>(by)];
}
void PrintTo(OpenedBy by, std::ostream* out) {
    *out << NameOf(by);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailedOpenTest,
                         ::testing::Values(OpenedBy::PlayRecord, OpenedBy::PlayAlbum,
                                           OpenedBy::Next, OpenedBy::EntryEnd),
                         ParamName<OpenedBy>);

// ---------------------------------------------------------------------------------------------
// The close request releases the queue

TEST_F(PlaybackControllerTest, ReleasedQueueIsNotUsedAgain) {
    PlayAlbum(AlbumNode(kAlbum));
    controller_.ReleaseQueue();
    EXPECT_EQ(controller_.PlayQueue(), std::nullopt);
    // Record 2 was protected just by being in the queue. Record 1 is the one playing, so with the
    // queue gone 2 may be deleted.
    EXPECT_TRUE(controller_.CanDeleteMidi(2));
    device_.TakeLog();

    controller_.Next();
    // Both calls must cope with a missing queue: the index stays at 0 and nothing is played.
    controller_.NextQueueIndex();
    EXPECT_EQ(controller_.QueueIndex(), 0);
    EndPlay();
    EXPECT_EQ(controller_.State(), PlayState::Stopped);
    EXPECT_THAT(device_.TakeLog(), IsEmpty());

    // The release is not final: a new album play sets up a queue again and starts at the chosen
    // entry.
    PlayAlbum(EntryNode(kAlbum, 1));
    EXPECT_THAT(controller_.PlayQueue(), Optional(kAlbum));
    EXPECT_EQ(controller_.CurrentRecord(), 2);
}

// ---------------------------------------------------------------------------------------------
// Outside controls (the desktop's media keys)

struct ResumeCase {
    PlayState from;
    PlayState to;
    bool resumes;
};

void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << static_cast<int>(c.from);
}

class ResumePausedTest : public PlaybackControllerTest,
                         public ::testing::WithParamInterface<ResumeCase> {};

// Unlike the play buttons, this works with both selections cleared by Reach, and it returns to the
// kind of play that was paused. In the other states it must send nothing.
TEST_P(ResumePausedTest, ResumesEitherKindWithoutASelection) {
    Reach(GetParam().from);
    controller_.ResumePaused();
    host_.Settle();
    EXPECT_EQ(controller_.State(), GetParam().to);
    EXPECT_EQ(device_.TakeLog(), GetParam().resumes ? kResume : Log{});
}

INSTANTIATE_TEST_SUITE_P(
    States, ResumePausedTest,
    ::testing::Values(ResumeCase{PlayState::SinglePaused, PlayState::SinglePlaying, true},
                      ResumeCase{PlayState::AlbumPaused, PlayState::AlbumPlaying, true},
                      ResumeCase{PlayState::Idle, PlayState::Idle, false},
                      ResumeCase{PlayState::Stopped, PlayState::Stopped, false},
                      ResumeCase{PlayState::SinglePlaying, PlayState::SinglePlaying, false}));

TEST_F(PlaybackControllerTest, TellsOfChangesOnceACommandHasEndedWithItsWaits) {
    PlayAlbum(AlbumNode(kAlbum));
    int told = 0;
    std::vector<PlayState> seen;
    // Set after the album has started, so the first play is not counted and told begins with the
    // Next below.
    controller_.OnChanged = [&] {
        ++told;
        seen.push_back(controller_.State());
    };
    bool busyDuringTheWait = false;
    // Samples Busy from an event that runs during the wait inside Next, the moment at which the
    // command is half done.
    host_.Post([&] { busyDuringTheWait = controller_.Busy(); });
    controller_.Next();
    host_.Settle();
    EXPECT_TRUE(busyDuringTheWait);
    EXPECT_FALSE(controller_.Busy());
    // The stop's notice came during the wait, inside the command: one change, as it ended.
    EXPECT_EQ(told, 1);
    // The state recorded inside the callback is already the final one, so a listener does not see
    // the passing Stopping state.
    EXPECT_THAT(seen, ElementsAre(PlayState::AlbumPlaying));

    // An end handled outside a command tells of one more change. Next had moved to record 2, so
    // this end moves on to record 3.
    EndPlay();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(controller_.CurrentRecord(), 3);
}

} // namespace
} // namespace velmo
