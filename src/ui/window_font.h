#pragma once

#include <QFont>
#include <QStringList>

namespace velmo {

class DesignScale;

// The Japanese proportional Gothic families the window's font is taken from, best first.
QStringList WindowFontFamilies();

// The window's font: the first of WindowFontFamilies() that is installed, 18 designed pixels high.
QFont MakeWindowFont(const DesignScale& scale);

} // namespace velmo
