// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/status_bar.h"

#include "ui/design_scale.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <stdexcept>

namespace velmo {

namespace {

void CheckPanel(int panel) {
    if (panel < 0 || panel >= TStatusBar::kPanelCount) {
        throw std::out_of_range("status bar panel");
    }
}

// The longest text a panel shows, with '9' standing for any digit; empty for the panels that
// show no text and for the title, whose panel takes what is left.
QString LongestText(int panel) {
    switch (panel) {
    case 0:
    case 1:
        return QStringLiteral("99:59");
    case 3:
    case 6:
        return QStringLiteral("9999999");
    case 4:
    case 7:
        return QStringLiteral("/9999999");
    default:
        return {};
    }
}

// text with every digit replaced by the font's widest one, so that no count of that many digits
// is wider.
QString WithWidestDigits(const QString& text, const QFontMetrics& metrics) {
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) {
            widest = QChar(digit);
        }
    }
    QString result = text;
    for (QChar& c : result) {
        if (c.isDigit()) {
            c = widest;
        }
    }
    return result;
}

} // namespace

TStatusBar::TStatusBar(const DesignScale& scale, QWidget* parent) : QWidget(parent), scale_(scale) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setIndent(scale(2));
        if (i == kTitlePanel) {
            // A long title is shortened instead of widening the window.
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            panel->installEventFilter(this);
        }
        row->addWidget(panel, i == kTitlePanel ? 1 : 0);
        panels_[static_cast<std::size_t>(i)] = panel;
    }
    FitPanels();
}

void TStatusBar::FitPanels() {
    for (int i = 0; i < kPanelCount; ++i) {
        QLabel* panel = panels_[static_cast<std::size_t>(i)];
        const int designed = scale_(kDesignedWidths[static_cast<std::size_t>(i)]);
        if (i == kTitlePanel) {
            panel->setMinimumWidth(scale_(kDesignedTitleMinimum));
            continue;
        }
        const QString longest = WithWidestDigits(LongestText(i), panel->fontMetrics());
        const int needed = longest.isEmpty() ? 0 : WidthFor(i, longest);
        panel->setFixedWidth(std::max({designed, needed, WidthFor(i, panel->text())}));
    }
}

int TStatusBar::WidthFor(int panel, const QString& text) const {
    CheckPanel(panel);
    const QLabel* label = panels_[static_cast<std::size_t>(panel)];
    if (text.isEmpty()) {
        return 0;
    }
    // The indent keeps the text off the frame on both sides.
    return label->fontMetrics().horizontalAdvance(text) + 2 * label->frameWidth() +
           2 * label->indent();
}

void TStatusBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitPanels();
        ShowTitle();
    }
}

// The title panel's width changes with the bar's and with the other panels'.
bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panels_[kTitlePanel] && event->type() == QEvent::Resize) {
        ShowTitle();
    }
    return QWidget::eventFilter(watched, event);
}

void TStatusBar::ShowTitle() {
    QLabel* label = panels_[kTitlePanel];
    const int room = label->contentsRect().width() - 2 * label->indent();
    const QString shown = label->fontMetrics().elidedText(title_, Qt::ElideRight, room);
    label->setText(shown);
    label->setToolTip(shown == title_ ? QString() : title_);
}

void TStatusBar::SetPanelText(int panel, const QString& text) {
    CheckPanel(panel);
    if (panel == kTitlePanel) {
        title_ = text;
        ShowTitle();
        return;
    }
    QLabel* label = panels_[static_cast<std::size_t>(panel)];
    label->setText(text);
    // A text longer than foreseen (a count of eight digits) widens its panel rather than lose
    // digits.
    if (const int needed = WidthFor(panel, text); needed > label->minimumWidth()) {
        label->setFixedWidth(needed);
    }
}

void TStatusBar::SetPanelText(int panel, const std::string& text) {
    SetPanelText(panel, QString::fromStdString(text));
}

QString TStatusBar::PanelText(int panel) const {
    CheckPanel(panel);
    if (panel == kTitlePanel) {
        return title_;
    }
    return panels_[static_cast<std::size_t>(panel)]->text();
}

int TStatusBar::PanelWidth(int panel) const {
    CheckPanel(panel);
    return panels_[static_cast<std::size_t>(panel)]->width();
}

} // namespace velmo
