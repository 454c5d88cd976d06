#include "playback/playback_controller.h"
#include "ui/main_window.h"

// The play bar, the two views' double-clicks and the timer reach the play logic here.

namespace velmo {

void TForm1::Play1Click() {
    playback_->Play1Click();
}
void TForm1::SpeedButton10Click() {
    playback_->SpeedButton10Click();
}
void TForm1::SpeedButton7Click() {
    playback_->SpeedButton7Click();
}
void TForm1::SpeedButton8Click() {
    playback_->SpeedButton8Click();
}
void TForm1::SpeedButton3Click() {
    playback_->SpeedButton3Click();
}
void TForm1::SpeedButton12Click() {
    playback_->SpeedButton12Click();
}
void TForm1::SpeedButton13Click() {
    playback_->SpeedButton13Click();
}
void TForm1::Timer1Timer() {
    playback_->Timer1Timer();
}
void TForm1::MediaPlayer1Notify(NoticeKind kind) {
    playback_->MediaPlayer1Notify(kind);
}

} // namespace velmo
