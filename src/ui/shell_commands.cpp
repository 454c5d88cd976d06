/*
 * Starts an external program detached and reports whether it started; an empty name fails.
 */
#include "ui/shell_commands.h"

#include <QProcess>

namespace velmo {

bool RunProgram(const QString& program, const QStringList& arguments) {
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments);
}

} // namespace velmo
