#include "ui/shell_commands.h"

#include <QProcess>
#include <QStandardPaths>

namespace velmo {

bool RunProgram(const QString& program, const QStringList& arguments) {
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments);
}

QString FirstProgramOnPath(const QStringList& programs) {
    for (const QString& program : programs) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

} // namespace velmo
