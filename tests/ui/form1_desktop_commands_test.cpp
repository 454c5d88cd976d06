/*
 * Clicks the form's help, volume and about buttons and checks what each would start or show on the
 * desktop. The fixture swaps the form's StartProgram for a recorder, so the help and volume tests
 * compare command lines and no program runs. The about test instead rebuilds the form on a real
 * QtPrompter and reads the message box while it is open.
 */
#include "modal_driver.h"
#include "ui/application_title.h"
#include "ui/qt_prompter.h"
#include "ui/speed_button.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardPaths>
#include <gmock/gmock.h>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DesktopCommands : public WindowTest {
protected:
    void SetUp() override {
        Start();
        // Answers false after recording, so the tests also cover what the form does when it gets
        // that answer. Trimming drops the space left by an empty argument list.
        form_->StartProgram = [this](const QString& program, const QStringList& arguments) {
            started_.push_back((program + u' ' + arguments.join(u' ')).trimmed().toStdString());
            return false;
        };
    }
    std::vector<std::string> started_;
};

TEST_F(DesktopCommands, HelpOpensTheHelpFileOfTheWorkingDirectoryAndReportsNothing) {
    form_->SpeedButton24->click();
    // A single element also means that no second program is tried after the false.
    EXPECT_THAT(started_, ElementsAre("xdg-open VELMO.HLP"));
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

TEST_F(DesktopCommands, VolumeStartsTheFirstMixerOnThePathAndReportsNothing) {
    form_->SpeedButton27->click();
    // The expectation is worked out from the machine's own path, so the test holds with both
    // mixers, one or none. With both installed, pavucontrol comes first.
    const QString mixer = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
    const QString mixerQt = QStandardPaths::findExecutable(QStringLiteral("pavucontrol-qt"));
    if (mixer.isEmpty() && mixerQt.isEmpty()) {
        EXPECT_THAT(started_, IsEmpty());
    } else {
        EXPECT_THAT(started_, ElementsAre((mixer.isEmpty() ? mixerQt : mixer).toStdString()));
    }
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

// The real message box, as the desktop shows it.
TEST_F(DesktopCommands, AboutShowsFiveLinesInThePlainBox) {
    QtPrompter realBoxes(form_.get(), QString::fromUtf8(kApplicationTitle));
    form_.reset();
    form_ = std::make_unique<TForm1>(realBoxes, device_, DataFolder());

    QString caption;
    QString text;
    int buttons = 0;
    // The click below returns only after the box is closed, so the callback copies out what the
    // checks need and then closes it.
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        box->buttons().first()->click();
    });
    form_->SpeedButton25->click();

    EXPECT_EQ(caption, QString::fromUtf8(kApplicationTitle));
    const QStringList lines = text.split(u'\n');
    // The checks below index into lines, so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Razo Dazudud Odudivod"));
    EXPECT_EQ(lines[1], QStringLiteral("Velmo Ver 2.0"));
    EXPECT_EQ(buttons, 1);
    // This form was built on realBoxes, a local of this test, so it is destroyed here and not
    // later with the fixture.
    form_.reset();
}

} // namespace
} // namespace velmo
