// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/status_bar_view.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;

namespace velmo {

class DesignScale;

// The window's status bar: nine sunken panels, each holding one line of text. Every panel is at
// least as wide as designed and wide enough for the longest text it can show in the bar's font:
// times up to "99:59", and counts of as many digits as the library's counts of all have now, so
// that a count panel widens when its count gains a digit. The title panel takes the width that is
// left, the blank last panel's too while the bar is too short for the title's designed width, and
// shortens a title that does not fit with "…", showing it whole as a tip.
class TStatusBar : public QWidget, public StatusBarView {
    Q_OBJECT

public:
    static constexpr int kPanelCount = 9;
    static constexpr int kTitlePanel = 2;
    static constexpr int kBlankEndPanel = 8;
    static constexpr std::array<int, kPanelCount> kDesignedWidths{50, 50, 280, 50, 50,
                                                                  5,  50, 50,  50};
    // The least the title panel keeps when the window is narrow, in designed pixels.
    static constexpr int kDesignedTitleMinimum = 100;

    TStatusBar(const DesignScale& scale, QWidget* parent = nullptr);

    void SetPanelText(int panel, const QString& text);
    void SetPanelText(int panel, const std::string& text) override;
    QString PanelText(int panel) const;
    int PanelWidth(int panel) const;
    // The width the panel needs to show text whole.
    int WidthFor(int panel, const QString& text) const;
    // The panels that can show text, for screen readers; each is named with what it shows.
    QList<QLabel*> ReadablePanels() const;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitPanels();
    // The width of the widest text the panel can show with the counts it has now.
    int LongestTextWidth(int panel) const;
    void FitBlankEndPanel();
    void ShowTitle();
    void NamePanel(int panel);

    const DesignScale& scale_;
    std::array<QLabel*, kPanelCount> panels_{};
    QString title_;
};

} // namespace velmo
