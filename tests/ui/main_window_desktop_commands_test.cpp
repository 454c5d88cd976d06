#include "modal_driver.h"
#include "ui/application_title.h"
#include "ui/qt_prompter.h"
#include "ui/speed_button.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <ostream>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DesktopCommands : public WindowTest {
protected:
    void SetUp() override {
        Start();
        window_->StartProgram = [this](const QString& program, const QStringList& arguments) {
            started_.push_back((program + u' ' + arguments.join(u' ')).trimmed().toStdString());
            return false;
        };
    }
    std::vector<std::string> started_;
};

// Help looks in the working directory only; without the file nothing is started, since some
// desktop openers would report the missing file themselves.
struct HelpCase {
    const char* name;
    const char* fileInWorkingDirectory; // nullptr: none
    std::vector<std::string> started;
};

void PrintTo(const HelpCase& c, std::ostream* out) {
    *out << c.name;
}

class HelpButton : public DesktopCommands, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpButton, OpensTheHelpFileOfTheWorkingDirectoryAndReportsNothing) {
    QTemporaryDir workingDirectory;
    ASSERT_TRUE(workingDirectory.isValid());
    if (GetParam().fileInWorkingDirectory != nullptr) {
        QFile file(workingDirectory.filePath(QString::fromUtf8(GetParam().fileInWorkingDirectory)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingDirectory.path()));
    window_->helpButton->click();
    QDir::setCurrent(previous);

    EXPECT_EQ(started_, GetParam().started);
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    WorkingDirectories, HelpButton,
    ::testing::Values(HelpCase{"WithTheFile", "VELMO.HLP", {"xdg-open VELMO.HLP"}},
                      HelpCase{"WithoutIt", nullptr, {}},
                      HelpCase{"WithAnotherLetterCase", "velmo.hlp", {}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(DesktopCommands, VolumeStartsTheFirstMixerOnThePathAndReportsNothing) {
    window_->volumeButton->click();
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
    QtPrompter realBoxes(window_.get(), QString::fromUtf8(kApplicationTitle));
    window_.reset();
    window_ = std::make_unique<MainWindow>(realBoxes, device_, DataFolder());

    QString caption;
    QString text;
    int buttons = 0;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        box->buttons().first()->click();
    });
    window_->aboutButton->click();

    EXPECT_EQ(caption, QString::fromUtf8(kApplicationTitle));
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Razo Dazudud Odudivod"));
    EXPECT_EQ(lines[1], QStringLiteral("Velmo Ver 2.0"));
    EXPECT_EQ(buttons, 1);
    window_.reset();
}

} // namespace
} // namespace velmo
