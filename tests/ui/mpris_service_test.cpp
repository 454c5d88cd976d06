// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_driver.h"
#include "playback/playback_controller.h"
#include "ui/desktop/mpris_service.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/window/main_window.h"
#include "window_fixture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gmock/gmock.h>

// The media controls as a desktop panel sees them: a client on its own connection to the
// session bus (a private one, from dbus-run-session) calls the player and follows its
// PropertiesChanged signals. The device is the scripted one, so plays end when a test says so.

namespace velmo {
namespace {

// Tests the MPRIS service from both ends: a client sends calls over the bus, and the replies and
// signals are compared with the window's playback state and the scripted device. Service and
// client share one thread, so each wait has to keep the event loop running or the service could
// not answer. Signals queue up in the spy in order of arrival, and NextChange takes them off one
// by one. A test therefore has to consume or clear the changes it expects before
// ExpectNoMoreChanges can tell it anything.
const QString kPlayer = QString::fromLatin1(MprisService::kPlayerInterface);
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Collects the player's PropertiesChanged signals as they arrive.
class PropertiesChangedSpy : public QObject {
    Q_OBJECT

public:
    // Oldest first, one map for each signal, with values still as they came off the bus;
    // NextChange unpacks them.
    std::deque<QVariantMap> changes;

    // Positions in microseconds, oldest first. Stays empty unless a test subscribes to Seeked, as
    // SetUp does not.
    std::deque<qlonglong> seeked;

public slots:
    // The connection is made by the SLOT string in SetUp, so a change to these parameter types
    // must be made there too. The interface is checked because this one signal serves all the
    // interfaces of an object.
    void Receive(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == kPlayer) {
            changes.push_back(changed);
        }
    }
    void Seeked(qlonglong position) { seeked.push_back(position); }
};

// Qt hands over a nested map as an undecoded QDBusArgument, while numbers, strings and string
// lists arrive ready to use. The only compound value read here is Metadata, a map with string
// keys, so that is the type it is decoded to.
QVariant Plain(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) {
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    }
    return value;
}

class MediaControls : public WindowTest {
protected:
    void SetUp() override {
        // The album lists the records by id, 1 and 2, in the order they are stored. The tests
        // count on this in track paths, in CurrentRecord and in the order of album play.
        StoreLibrary({{"haru.mid", "春の海", "宮城道雄"}, {"kojo.mid", "荒城の月", "滝廉太郎"}},
                     {{"日本の歌", {1, 2}}});
        Start();
        device_.SetLength((LibraryFolder() / "haru.mid").string(), PackSmpte24(0, 4, 5, 12));
        service_ = std::make_unique<MprisService>(*window_, device_);
        // Registration comes before the subscription because the client subscribes to signals from
        // the name the service has taken.
        ASSERT_TRUE(service_->Register(QDBusConnection::sessionBus()));
        ASSERT_TRUE(client_.isConnected());
        ASSERT_TRUE(client_.connect(service_->ServiceName(), MprisService::kObjectPath, kProperties,
                                    QStringLiteral("PropertiesChanged"), &spy_,
                                    SLOT(Receive(QString, QVariantMap, QStringList))));
    }
    // Qt keeps named connections in a global table, so without the disconnect the next test would
    // get this same "panel" connection back. The service then goes while the window and device it
    // was built on still exist.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
        service_.reset();
    }

    // Sends the call without blocking and runs the event loop until the reply is there, for at
    // most five seconds. A blocking call would hold up the very thread that has to answer it. An
    // error reply fails the test, so a command that is ignored must still be answered normally.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service_->ServiceName(), MprisService::kObjectPath, interface, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = client_.asyncCall(call);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000));
        EXPECT_NE(pending.reply().type(), QDBusMessage::ErrorMessage)
            << pending.reply().errorMessage().toStdString();
        return pending.reply();
    }
    void Command(const QString& method) { Call(kPlayer, method); }
    // The reply to Get wraps the value in a D-Bus variant, which is taken off before Plain decodes
    // a possible map. A reply with no arguments gives an invalid QVariant.
    QVariant Get(const QString& interface, const QString& name) {
        const QDBusMessage reply = Call(kProperties, QStringLiteral("Get"), {interface, name});
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : Plain(reply.arguments().first().value<QDBusVariant>().variant());
    }
    // The next PropertiesChanged signal, once the events before it have been handled.
    QVariantMap NextChange() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !spy_.changes.empty(); }, 5000));
        // The failed wait above does not end the function, so this keeps front() off an empty
        // queue. The caller gets an empty map, and its own comparisons fail too.
        if (spy_.changes.empty()) {
            return {};
        }
        QVariantMap change = spy_.changes.front();
        spy_.changes.pop_front();
        for (auto value = change.begin(); value != change.end(); ++value) {
            *value = Plain(*value);
        }
        return change;
    }
    // That a signal does not come can only be shown by waiting a little, so this gives late ones
    // 50 ms to arrive.
    void ExpectNoMoreChanges() {
        QTest::qWait(50);
        EXPECT_TRUE(spy_.changes.empty()) << spy_.changes.size() << " more";
    }
    // Gives an empty string when the change carries no Metadata.
    static QString Title(const QVariantMap& change) {
        return change.value("Metadata").toMap().value("xesam:title").toString();
    }

    std::unique_ptr<MprisService> service_;
    QDBusConnection client_ =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
    PropertiesChangedSpy spy_;
};

TEST_F(MediaControls, PlayPauseNextAndStopActAsThePlayBarAndThePanelFollows) {
    EXPECT_EQ(Get(kPlayer, "PlaybackStatus"), "Stopped");
    EXPECT_EQ(Get(kPlayer, "CanPlay"), false);
    EXPECT_EQ(Get(kPlayer, "CanControl"), true);

    // A selection in the record list gives Play something to play.
    SelectRecordRow(0);
    // Comparing the whole map also proves that no other property was announced along with this
    // one.
    EXPECT_EQ(NextChange(), (QVariantMap{{"CanPlay", true}}));

    Command("PlayPause");
    QVariantMap change = NextChange();
    EXPECT_EQ(window_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_EQ(change.value("PlaybackStatus"), "Playing");
    EXPECT_EQ(change.value("CanPause"), true);
    const QVariantMap metadata = change.value("Metadata").toMap();
    EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/io/github/velmo/Velmo/Record/1");
    EXPECT_EQ(metadata.value("xesam:title"), "春の海");
    EXPECT_EQ(metadata.value("xesam:artist"), QStringList{"宮城道雄"});
    // At 24 frames a second, 12 frames are half a second: 4 * 60 + 5 + 0.5 = 245.5 seconds, given
    // in microseconds.
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 245'500'000); // 4:05 and 12 frames

    Command("PlayPause");
    EXPECT_EQ(NextChange(), (QVariantMap{{"PlaybackStatus", "Paused"}, {"CanPause", false}}));
    EXPECT_EQ(window_->Playback().State(), PlayState::SinglePaused);
    // Resuming needs no selection.
    window_->Controls().recordList->clearSelection();
    Command("PlayPause");
    EXPECT_EQ(NextChange().value("PlaybackStatus"), "Playing");
    EXPECT_EQ(window_->Playback().State(), PlayState::SinglePlaying);

    // Next and previous belong to album play.
    EXPECT_EQ(Get(kPlayer, "CanGoNext"), false);
    // In single play the command is answered without an error but changes nothing: no signal
    // follows and record 1 stays current.
    Command("Next");
    ExpectNoMoreChanges();
    EXPECT_EQ(window_->Playback().CurrentRecord(), 1);

    SelectTreeNode(0);
    window_->PlaySelectedAlbum();
    change = NextChange();
    EXPECT_EQ(change.value("CanGoNext"), true);
    EXPECT_EQ(change.value("CanGoPrevious"), true);
    EXPECT_FALSE(change.contains("PlaybackStatus")); // playing all along

    Command("Next");
    change = NextChange();
    EXPECT_EQ(Title(change), "荒城の月");
    EXPECT_FALSE(change.contains("PlaybackStatus")); // the stop on the way is not shown
    EXPECT_EQ(window_->Playback().QueueIndex(), 1);

    // The entry plays to its end, and the album starts again.
    device_.EndPlay();
    // The entry that ended was the second of two, so play wraps round to the first.
    EXPECT_EQ(Title(NextChange()), "春の海");

    Command("Stop");
    change = NextChange();
    EXPECT_EQ(change.value("PlaybackStatus"), "Stopped");
    EXPECT_EQ(change.value("CanGoNext"), false);
    EXPECT_EQ(window_->Playback().State(), PlayState::Stopped);
    ExpectNoMoreChanges();
}

// Seek moves by an offset, SetPosition to a time in the current track; each move is told with
// Seeked. A position in another track, or past the end, is ignored, as MPRIS asks.
TEST_F(MediaControls, SeekAndSetPositionMoveThePlayAndTellWhereItStands) {
    ASSERT_TRUE(client_.connect(service_->ServiceName(), MprisService::kObjectPath, kPlayer,
                                QStringLiteral("Seeked"), &spy_, SLOT(Seeked(qlonglong))));
    EXPECT_EQ(Get(kPlayer, "CanSeek"), true);
    SelectRecordRow(0);
    window_->PlaySelectedRecord();
    device_.SetPosition(PackSmpte24(0, 1, 0, 0));
    device_.TakeLog();
    // Takes the oldest Seeked position, or -1 after a failed wait, which matches none of the
    // expected positions.
    auto nextSeeked = [this] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !spy_.seeked.empty(); }, 5000));
        const qlonglong position = spy_.seeked.empty() ? -1 : spy_.seeked.front();
        if (!spy_.seeked.empty()) {
            spy_.seeked.pop_front();
        }
        return position;
    };
    // The offset is relative: from 1:00, five seconds on is 65,000,000 microseconds. The type is
    // spelt out because the bus method takes a 64-bit integer and a plain literal would be sent as
    // a 32-bit one.
    Call(kPlayer, "Seek", {qlonglong{5'000'000}});
    EXPECT_EQ(nextSeeked(), 65'000'000);
    EXPECT_EQ(Panel(0), "01:05");
    const QVariant track =
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/io/github/velmo/Velmo/Record/1")));
    Call(kPlayer, "SetPosition", {track, qlonglong{30'000'000}});
    EXPECT_EQ(nextSeeked(), 30'000'000);
    // The device is told milliseconds, so 65,000,000 microseconds appear as 65000. The log may
    // hold other entries as well.
    EXPECT_THAT(device_.TakeLog(), ::testing::IsSupersetOf({"Seek 65000", "Seek 30000"}));

    const QVariant otherTrack =
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/io/github/velmo/Velmo/Record/2")));
    // Three moves that must be ignored: one names the other track, one asks for 300 seconds in a
    // track of 245.5, and one is negative.
    Call(kPlayer, "SetPosition", {otherTrack, qlonglong{10'000'000}});
    Call(kPlayer, "SetPosition", {track, qlonglong{300'000'000}});
    Call(kPlayer, "SetPosition", {track, qlonglong{-1}});
    QTest::qWait(50);
    EXPECT_TRUE(spy_.seeked.empty());
    EXPECT_THAT(device_.TakeLog(),
                ::testing::Not(::testing::Contains(::testing::StartsWith("Seek"))));
}

TEST_F(MediaControls, PlayAfterAStopPlaysFromTheViewPlayedLast) {
    SelectTreeNode(0, 1);
    window_->PlaySelectedAlbum();
    Command("Stop");
    // Starting and stopping the album announce one change each. Both must have arrived before the
    // queue is cleared, or NextChange below would return one of them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy_.changes.size() == 2; }, 5000));
    EXPECT_EQ(window_->Playback().State(), PlayState::Stopped);
    spy_.changes.clear();

    Command("Play");
    EXPECT_EQ(NextChange().value("PlaybackStatus"), "Playing");
    EXPECT_EQ(window_->Playback().State(), PlayState::AlbumPlaying);
    EXPECT_EQ(window_->Playback().CurrentRecord(), 2);

    // Pause acts on the kind of play in progress.
    Command("Pause");
    EXPECT_EQ(NextChange().value("PlaybackStatus"), "Paused");
    EXPECT_EQ(window_->Playback().State(), PlayState::AlbumPaused);
}

// While a box is open over the window, the media keys reach it no more than the play bar's
// buttons do: no play starts behind the box, and no second box can open over it.
TEST_F(MediaControls, CommandsAreDroppedWhileABoxIsOpen) {
    SelectRecordRow(0);
    spy_.changes.clear();
    bool boxSeen = false;
    WhenModalOpens([&](QWidget* box) {
        boxSeen = true;
        // This waits for its reply within the box's event loop. The reply comes without an error
        // even though the command is dropped.
        Command("Play");
        QTest::qWait(50);
        EXPECT_NE(window_->Playback().State(), PlayState::SinglePlaying);
        box->close();
    });
    ShowPlainMessage(window_.get(), QStringLiteral("Velmo"), QStringLiteral("テスト"));
    ASSERT_TRUE(boxSeen);
    // The same command now starts the play, which shows that it was the open box that held it back
    // and not a lack of something to play.
    Command("Play");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window_->Playback().State() == PlayState::SinglePlaying; }, 5000));
}

// A client sets the volume, within 0.0 to 1.0, and hears of it; the rate stays 1.0 whatever it
// asks.
TEST_F(MediaControls, VolumeIsSetForTheSessionAndRateStaysNormal) {
    // Properties.Set takes its value as a variant, hence the extra QDBusVariant around the number.
    auto set = [&](const QString& name, double value) {
        return Call(kProperties, QStringLiteral("Set"),
                    {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
    };
    EXPECT_EQ(Get(kPlayer, "Volume"), 1.0);
    // Each pair is the volume asked for and the one kept: 1.7 is cut to 1.0 and -0.2 is raised to
    // 0.0.
    const std::vector<std::pair<double, double>> volumes{
        {0.5, 0.5}, {0.0, 0.0}, {1.7, 1.0}, {-0.2, 0.0}, {0.25, 0.25}};
    double before = 1.0;
    for (const auto& [asked, kept] : volumes) {
        set("Volume", asked);
        EXPECT_EQ(device_.Volume(), kept) << asked;
        EXPECT_EQ(Get(kPlayer, "Volume"), kept) << asked;
        // Only a real change is announced. Starting from 1.0, each kept value in the list differs
        // from the one before, so all five are.
        if (kept != before) {
            EXPECT_EQ(NextChange(), (QVariantMap{{"Volume", kept}})) << asked;
        }
        before = kept;
    }
    // Setting the rate is answered without an error, yet it reads back as 1.0 and no change is
    // announced.
    for (double rate : {1.0, 2.0, 0.5}) {
        set("Rate", rate);
        EXPECT_EQ(Get(kPlayer, "Rate"), 1.0) << rate;
    }
    ExpectNoMoreChanges();
}

TEST_F(MediaControls, TheRootInterfaceNamesVelmoAndQuitIsACloseRequest) {
    EXPECT_EQ(Get(kRoot, "Identity"), "Velmo");
    EXPECT_EQ(Get(kRoot, "DesktopEntry"), "io.github.velmo.Velmo");
    EXPECT_EQ(Get(kRoot, "CanQuit"), true);
    EXPECT_EQ(Get(kRoot, "CanRaise"), true);
    EXPECT_EQ(Get(kRoot, "SupportedMimeTypes"),
              (QStringList{"audio/midi", "audio/x-midi", "audio/mid"}));

    // With the file gone beforehand, finding it at the end proves that closing through Quit wrote
    // it.
    std::filesystem::remove(DatabaseFile());
    window_->show();
    // While a box is open, as with the close box, the window does not close.
    QMessageBox box;
    // The timer fires once exec() below is running its loop, so Quit arrives while the box is
    // open.
    QTimer::singleShot(0, &box, [&] {
        Call(kRoot, "Quit");
        QTest::qWait(50);
        EXPECT_TRUE(window_->isVisible());
        box.accept();
    });
    box.exec();
    EXPECT_TRUE(window_->isVisible());

    Call(kRoot, "Quit");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 5000));
    EXPECT_TRUE(std::filesystem::exists(DatabaseFile()));
}

TEST_F(MediaControls, ASecondVelmoTakesTheNameWithItsProcessId) {
    // The service from SetUp already holds the plain name on the session bus connection, so the
    // second one needs a connection of its own to compete for it.
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    MprisService second(*window_, device_);
    ASSERT_TRUE(second.Register(other));
    EXPECT_EQ(second.ServiceName(),
              QStringLiteral("org.mpris.MediaPlayer2.velmo.instance%1").arg(getpid()));
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

// Does without the fixture, whose SetUp needs a working bus. A QDBusConnection made from an
// unknown name is simply not connected, and Register has to report that by returning false.
TEST(MediaControlsWithoutABus, StayOffTheBusQuietly) {
    QtNoticePoster poster;
    scripted::ScriptedMediaDevice device(poster);
    ScriptedPrompter prompter;
    QTemporaryDir dataDir;
    MainWindow window(prompter, device, dataDir.path().toStdString());
    MprisService service(window, device);
    EXPECT_FALSE(service.Register(QDBusConnection(QStringLiteral("no bus"))));
}

} // namespace
} // namespace velmo

#include "mpris_service_test.moc"
