// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/status_bar.h"

#include "ui/application/design_scale.h"
#include "ui/window/accessible_interfaces.h"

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

// The widest digit of the font: no number of as many digits is wider than one made of it.
QChar WidestDigit(const QFontMetrics& metrics) {
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) {
            widest = QChar(digit);
        }
    }
    return widest;
}

int DigitCount(const QString& text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}

// How a count panel writes its number: a prefix, then the number right-aligned in a field of
// spaces ("%6d", "/%5d"). A marked count is never above the count of all beside it, so the total's
// panel bounds both.
struct CountFormat {
    QString prefix;
    int fieldWidth = 0;
    int totalPanel = -1;
};

CountFormat CountFormatOf(int panel) {
    switch (panel) {
    case 3:
        return {QString(), 6, 4};
    case 4:
        return {QStringLiteral("/"), 5, 4};
    case 6:
        return {QString(), 6, 7};
    case 7:
        return {QStringLiteral("/"), 5, 7};
    default:
        return {};
    }
}

// What each panel that can show text shows, for screen readers, which read the panels one by one;
// empty for the separator and the blank panels.
constexpr std::array<const char16_t*, TStatusBar::kPanelCount> kPanelMeanings{
    u"経過時間",
    u"長さ",
    u"曲名",
    u"表示中のアルバム",
    u"アルバムの総数",
    u"",
    u"表示中のMIDIファイル",
    u"MIDIファイルの総数",
    u""};

QString PanelMeaning(int panel) {
    return QString::fromUtf16(kPanelMeanings.at(static_cast<std::size_t>(panel)));
}

} // namespace

TStatusBar::TStatusBar(const DesignScale& scale, QWidget* parent) : QWidget(parent), scale_(scale) {
    InstallAccessibleInterfaces();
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
        NamePanel(i);
    }
    FitPanels();
}

// A count is read without the spaces and the slash that line it up on screen.
void TStatusBar::NamePanel(int panel) {
    const QString meaning = PanelMeaning(panel);
    if (meaning.isEmpty()) {
        return;
    }
    QString shown = PanelText(panel);
    shown.remove(u'/');
    shown = shown.trimmed();
    panels_[static_cast<std::size_t>(panel)]->setAccessibleName(
        shown.isEmpty() ? meaning : meaning + u' ' + shown);
}

QList<QLabel*> TStatusBar::ReadablePanels() const {
    QList<QLabel*> readable;
    for (int i = 0; i < kPanelCount; ++i) {
        if (!PanelMeaning(i).isEmpty()) {
            readable.append(panels_[static_cast<std::size_t>(i)]);
        }
    }
    return readable;
}

void TStatusBar::FitPanels() {
    for (int i = 0; i < kPanelCount; ++i) {
        QLabel* panel = panels_[static_cast<std::size_t>(i)];
        const int designed = scale_(kDesignedWidths[static_cast<std::size_t>(i)]);
        if (i == kTitlePanel) {
            panel->setMinimumWidth(scale_(kDesignedTitleMinimum));
        } else if (i != kBlankEndPanel) {
            panel->setFixedWidth(
                std::max({designed, LongestTextWidth(i), WidthFor(i, panel->text())}));
        }
    }
    FitBlankEndPanel();
}

// The last panel shows nothing; it gives up its width before the title panel has to give up its
// designed one.
void TStatusBar::FitBlankEndPanel() {
    int others = 0;
    for (int i = 0; i < kPanelCount; ++i) {
        if (i != kTitlePanel && i != kBlankEndPanel) {
            others += panels_[static_cast<std::size_t>(i)]->minimumWidth();
        }
    }
    const int spare = width() - others - scale_(kDesignedWidths[kTitlePanel]);
    panels_[kBlankEndPanel]->setFixedWidth(
        std::clamp(spare, 0, scale_(kDesignedWidths[kBlankEndPanel])));
}

void TStatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitBlankEndPanel();
}

int TStatusBar::LongestTextWidth(int panel) const {
    const QChar widest = WidestDigit(panels_[static_cast<std::size_t>(panel)]->fontMetrics());
    if (panel == 0 || panel == 1) {
        return WidthFor(panel, QStringLiteral("%1%1:%1%1").arg(widest));
    }
    const CountFormat format = CountFormatOf(panel);
    if (format.totalPanel < 0) {
        return 0;
    }
    // A proportional font's space is narrower than a digit, but no font is asked to promise it.
    const int digits =
        std::max(1, DigitCount(panels_[static_cast<std::size_t>(format.totalPanel)]->text()));
    int width = 0;
    for (int shown = 1; shown <= digits; ++shown) {
        const QString text = format.prefix + QString(std::max(0, format.fieldWidth - shown), u' ') +
                             QString(shown, widest);
        width = std::max(width, WidthFor(panel, text));
    }
    return width;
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
        NamePanel(panel);
        return;
    }
    panels_[static_cast<std::size_t>(panel)]->setText(text);
    NamePanel(panel);
    // A count of all that gains or loses a digit changes what both its panels can show.
    FitPanels();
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
