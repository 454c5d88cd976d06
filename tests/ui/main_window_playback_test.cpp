#include "playback/playback_controller.h"
#include "ui/album_tree_model.h"
#include "ui/album_tree_widget.h"
#include "ui/record_list_model.h"
#include "ui/speed_button.h"
#include "window_fixture.h"

#include <QAction>
#include <QTest>
#include <gmock/gmock.h>

namespace velmo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedPrompter::Kind;

class PlayBar : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}, {"kojo.mid", "荒城の月"}}, {{"日本の歌", {1, 2}}});
        Start();
        device_.SetLength(FileInLibrary("haru.mid"), PackSmpte24(1, 4, 5, 7));
        device_.TakeLog();
    }
    std::string FileInLibrary(const std::string& file) const {
        return (LibraryFolder() / file).string();
    }
};

TEST_F(PlayBar, PlaysTheSelectedRecordAndStops) {
    SelectRecordRow(0);
    form_->SpeedButton3->click();
    EXPECT_EQ(form_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_THAT(device_.TakeLog(), Contains("SetFileName " + FileInLibrary("haru.mid")));
    EXPECT_TRUE(device_.PlayPending());
    EXPECT_EQ(Panel(1), "04:05");
    EXPECT_EQ(Panel(2), "春の海");

    device_.SetPosition(PackSmpte24(0, 1, 9, 0));
    form_->Timer1Timer();
    EXPECT_EQ(Panel(0), "01:09");

    // The end of the file starts it again.
    device_.EndPlay();
    QCoreApplication::processEvents();
    EXPECT_TRUE(device_.PlayPending());

    form_->SpeedButton4->click();
    EXPECT_EQ(form_->Playback().State(), PlayState::Stopped);
    EXPECT_THAT(device_.TakeLog(), Contains("Stop"));
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

TEST_F(PlayBar, AlbumPlayGoesThroughTheEntriesAndPausesAndResumes) {
    SelectTreeNode(0);
    form_->SpeedButton7->click();
    EXPECT_EQ(form_->Playback().State(), PlayState::AlbumPlaying);
    EXPECT_THAT(*form_->Playback().PlayQueue(), ElementsAre(1, 2));
    EXPECT_EQ(Panel(2), "春の海");

    device_.EndPlay();
    QCoreApplication::processEvents();
    EXPECT_EQ(Panel(2), "荒城の月");

    form_->SpeedButton8->click();
    EXPECT_EQ(form_->Playback().State(), PlayState::AlbumPaused);
    form_->N3->trigger();
    EXPECT_EQ(form_->Playback().State(), PlayState::AlbumPlaying);

    // Stop from the album side's own button.
    form_->SpeedButton9->click();
    EXPECT_EQ(form_->Playback().State(), PlayState::Stopped);
}

TEST_F(PlayBar, DoubleClicksPlay) {
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    const QPoint entry = form_->ListView1->visualRect(form_->RecordList().index(1)).center();
    QTest::mouseDClick(form_->ListView1->viewport(), Qt::LeftButton, {}, entry);
    EXPECT_EQ(form_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_EQ(Panel(2), "荒城の月");

    const QPoint album = form_->TreeView1->visualRect(form_->AlbumTree().index(0, 0)).center();
    QTest::mouseDClick(form_->TreeView1->viewport(), Qt::LeftButton, {}, album);
    EXPECT_EQ(form_->Playback().State(), PlayState::AlbumPlaying);
    EXPECT_EQ(Panel(2), "春の海");
}

TEST_F(PlayBar, ADeviceErrorGoesToTheErrorBoxAndTheWindowCarriesOn) {
    device_.MakeUnopenable(FileInLibrary("haru.mid"));
    SelectRecordRow(0);
    form_->Play1->trigger();
    EXPECT_THAT(Asked(Kind::Error), ElementsAre(scripted::ScriptedMediaDevice::kOpenFailure));

    SelectRecordRow(1);
    form_->SpeedButton3->click();
    EXPECT_EQ(form_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_EQ(Asked(Kind::Error).size(), 1u);
}

} // namespace
} // namespace velmo
