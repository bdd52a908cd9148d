// The command line of zem: [--quit-after SECONDS] [PATH | URL]. Main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zem {

struct V9CommandLine {
    static constexpr int kMaxQuitAfter = 86400; // s
    static constexpr const char* kUsage = "usage: zem [--quit-after SECONDS] [PATH | zem:URL]";

    std::optional<int> quitAfter; // s, 0 to 86,400
    QString argument;             // a path or a "zem:" URL; empty when none

    // Arguments without the program name; nullopt for anything else (then: usage, exit 2).
    static std::optional<V9CommandLine> parse(const QStringList& arguments);
    // "zem:" at the start: handed to the URL scheme as given; anything else is a path.
    static bool isURL(const QString& argument);
};

} // namespace zem
