#include "ui/status_bar.h"

#include "ui/design_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <stdexcept>

namespace velmo {

TStatusBar::TStatusBar(const DesignScale& scale, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(scale(kDesignedWidths[static_cast<std::size_t>(i)]));
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setIndent(scale(2));
        row->addWidget(panel);
        panels_[static_cast<std::size_t>(i)] = panel;
    }
    row->addStretch(1);
}

void TStatusBar::SetPanelText(int panel, const QString& text) {
    if (panel < 0 || panel >= kPanelCount) {
        throw std::out_of_range("status bar panel");
    }
    panels_[static_cast<std::size_t>(panel)]->setText(text);
}

void TStatusBar::SetPanelText(int panel, const std::string& text) {
    SetPanelText(panel, QString::fromStdString(text));
}

QString TStatusBar::PanelText(int panel) const {
    if (panel < 0 || panel >= kPanelCount) {
        throw std::out_of_range("status bar panel");
    }
    return panels_[static_cast<std::size_t>(panel)]->text();
}

int TStatusBar::PanelWidth(int panel) const {
    if (panel < 0 || panel >= kPanelCount) {
        throw std::out_of_range("status bar panel");
    }
    return panels_[static_cast<std::size_t>(panel)]->width();
}

} // namespace velmo
