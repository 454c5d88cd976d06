// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/import_progress_box.h"

#include "session/midi_import.h"
#include "ui/application/application_title.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmo {

namespace {

// A batch that ends sooner shows no progress box.
constexpr int kProgressDelayMilliseconds = 500;

} // namespace

ImportProgressBox::ImportProgressBox(QWidget& window, MidiImport& import)
    : QObject(&window), window_(window), import_(import), showTimer_(new QTimer(this)) {
    showTimer_->setSingleShot(true);
    connect(showTimer_, &QTimer::timeout, this, &ImportProgressBox::Show);
}

void ImportProgressBox::Update() {
    if (!import_.Runs()) {
        Close();
        return;
    }
    const std::optional<ImportProgress> progress = import_.Progress();
    if (box_ == nullptr) {
        if (progress && !showTimer_->isActive()) {
            showTimer_->start(kProgressDelayMilliseconds);
        }
        return;
    }
    // A cancelled batch's box stays as it was until the batch ends.
    if (!progress) {
        return;
    }
    if (!progress->filesKnown) {
        bar_->setRange(0, 0);
        text_->setText(QStringLiteral("追加するファイルを探しています…"));
        return;
    }
    bar_->setRange(0, progress->total);
    bar_->setValue(progress->done);
    text_->setText(QStringLiteral("%1 / %2 件を追加しました。\n%3")
                       .arg(progress->done)
                       .arg(progress->total)
                       .arg(QFileInfo(progress->lastPath).fileName()));
}

void ImportProgressBox::Close() {
    showTimer_->stop();
    delete box_;
    box_ = nullptr;
}

void ImportProgressBox::Show() {
    if (!import_.Progress()) {
        return;
    }
    box_ = new QDialog(&window_);
    box_->setWindowTitle(QString::fromUtf8(kApplicationTitle));
    box_->setAccessibleName(QStringLiteral("ファイルの追加"));
    // Never modal: the window stays open to its close box, and keeps drawing itself.
    box_->setWindowModality(Qt::NonModal);
    auto* column = new QVBoxLayout(box_);
    text_ = new QLabel(box_);
    text_->setTextFormat(Qt::PlainText);
    text_->setMinimumWidth(text_->fontMetrics().averageCharWidth() * 50);
    column->addWidget(text_);
    bar_ = new QProgressBar(box_);
    bar_->setAccessibleName(QStringLiteral("追加の進み具合"));
    column->addWidget(bar_);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), box_);
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    column->addWidget(cancel, 0, Qt::AlignRight);
    // The button, Escape and the close box all cancel.
    connect(cancel, &QPushButton::clicked, box_, &QDialog::reject);
    connect(box_, &QDialog::rejected, this, [this] { import_.Cancel(); });
    Update();
    box_->show();
}

} // namespace velmo
