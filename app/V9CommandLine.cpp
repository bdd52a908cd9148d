/*
 * Reads the arguments in one pass from left to right and gives up at the first that does not fit.
 */
#include "app/V9CommandLine.h"

namespace zem {

std::optional<V9CommandLine> V9CommandLine::parse(const QStringList& arguments) {
    V9CommandLine line;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--quit-after")) {
            // A repeated option and one without a value are both refused.
            if (line.quitAfter || i + 1 >= arguments.size()) return std::nullopt;
            bool ok = false;
            // The increment consumes the value, so "-5" fails the range test below instead of
            // being taken for an option.
            const int seconds = arguments[++i].toInt(&ok);
            if (!ok || seconds < 0 || seconds > kMaxQuitAfter) return std::nullopt;
            line.quitAfter = seconds;
        } else if (a.startsWith(QLatin1Char('-')) || a.isEmpty() || !line.argument.isEmpty()) {
            return std::nullopt;
        } else {
            line.argument = a;
        }
    }
    return line;
}

bool V9CommandLine::isURL(const QString& argument) {
    return argument.startsWith(QLatin1String("zem:"));
}

} // namespace zem
