/*
 * Turns the runtime's pattern text into a Qt name filter, always ending with an "All files" entry.
 */
#include "gui/dialog_filter.hpp"

#include <QRegularExpression>
#include <QStringList>

namespace gui {

QString qt_name_filter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QRegularExpression("[;,\\s]+"), Qt::SkipEmptyParts);
    QStringList patterns;
    for (const QString& p : parts) {
        // "*.*" would hide names without a dot on most platforms.
        if (p == "*.*" || p == "*" || patterns.contains(p)) continue;
        patterns << p;
    }
    const QString all = QStringLiteral("All files (*)");
    if (patterns.isEmpty()) return all;
    // "*.tps;*.txt" gives "*.tps *.txt (*.tps *.txt);;All files (*)".
    return QStringLiteral("%1 (%1);;%2").arg(patterns.join(' '), all);
}

}  // namespace gui
