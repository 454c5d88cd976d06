/*
 * Hands tasks to the event loop of the thread context_ lives in.
 */
#include "ui/qt_notice_poster.h"

#include <QMetaObject>

namespace velmo {

void QtNoticePoster::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

} // namespace velmo
