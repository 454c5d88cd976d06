// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/playback_controller.h"
#include "ui/window/main_window.h"

// The play bar, the two views' double-clicks and the timer reach the play logic here.

namespace velmo {

void MainWindow::PlaySelectedRecord() {
    playback_->PlaySelectedRecord();
}
void MainWindow::PauseRecord() {
    playback_->PauseRecord();
}
void MainWindow::PlaySelectedAlbum() {
    playback_->PlaySelectedAlbum();
}
void MainWindow::PauseAlbum() {
    playback_->PauseAlbum();
}
void MainWindow::Stop() {
    playback_->Stop();
}
void MainWindow::Previous() {
    playback_->Previous();
}
void MainWindow::Next() {
    playback_->Next();
}
// The window's play key: pauses what plays; resumes what is paused; otherwise plays as the play
// button of the side whose view has, or last had, the focus.
void MainWindow::PlayOrPause() {
    switch (playback_->State()) {
    case PlayState::AlbumPlaying:
        PauseAlbum();
        break;
    case PlayState::SinglePlaying:
        PauseRecord();
        break;
    case PlayState::AlbumPaused:
    case PlayState::SinglePaused:
        playback_->ResumePaused();
        break;
    default:
        if (albumViewFocusedLast_) {
            PlaySelectedAlbum();
        } else {
            PlaySelectedRecord();
        }
    }
}
void MainWindow::ShowElapsedTime() {
    playback_->ShowElapsedTime();
}
void MainWindow::OnDeviceNotice(NoticeKind kind) {
    playback_->OnDeviceNotice(kind);
}

} // namespace velmo
