#include "ui/speed_button.h"

namespace velmo {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Pictures stay 16 x 16 device-independent pixels whatever the screen's resolution.
    setIconSize(QSize(16, 16));
}

} // namespace velmo
