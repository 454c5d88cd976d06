#pragma once

#include "library/status_bar_view.h"

#include <QString>
#include <QWidget>
#include <array>

class QLabel;

namespace velmo {

class DesignScale;

// The window's status bar: nine sunken panels of fixed widths, each holding one line of text.
class TStatusBar : public QWidget, public StatusBarView {
    Q_OBJECT

public:
    static constexpr int kPanelCount = 9;
    static constexpr std::array<int, kPanelCount> kDesignedWidths{50, 50, 280, 50, 50,
                                                                  5,  50, 50,  50};

    TStatusBar(const DesignScale& scale, QWidget* parent = nullptr);

    void SetPanelText(int panel, const QString& text);
    void SetPanelText(int panel, const std::string& text) override;
    QString PanelText(int panel) const;
    int PanelWidth(int panel) const;

private:
    std::array<QLabel*, kPanelCount> panels_{};
};

} // namespace velmo
