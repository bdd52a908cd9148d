// The command line of zem, and the single instance handing a later start's argument
// to the first.
#include "app/V9CommandLine.h"
#include "app/V9SingleInstance.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zem {
namespace {

TEST(V9CommandLineTest, AcceptsAQuitDelayAndOneArgumentAndNothingElse) {
    struct Case {
        QStringList arguments;
        bool accepted;
        std::optional<int> quitAfter;
        QString argument;
    };
    // The delay is a whole number from 0 to 86400, so 86401, -1 and 2.5 are refused. The option
    // may stand before or after the argument but not twice, and an empty argument is refused as
    // well.
    const Case cases[] = {
        {{}, true, std::nullopt, ""},
        {{"--quit-after", "5"}, true, 5, ""},
        {{"--quit-after", "0", "song.zemall"}, true, 0, "song.zemall"},
        {{"zem://InstallSharedResource", "--quit-after", "86400"},
         true,
         86400,
         "zem://InstallSharedResource"},
        {{"--quit-after", "86401"}, false, std::nullopt, ""},
        {{"--quit-after", "-1"}, false, std::nullopt, ""},
        {{"--quit-after", "x"}, false, std::nullopt, ""},
        {{"--quit-after", "2.5"}, false, std::nullopt, ""},
        {{"--quit-after"}, false, std::nullopt, ""},
        {{"--quit-after", "1", "--quit-after", "2"}, false, std::nullopt, ""},
        {{"a.zemall", "b.zemall"}, false, std::nullopt, ""},
        {{"--help"}, false, std::nullopt, ""},
        {{""}, false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto line = V9CommandLine::parse(c.arguments);
        // Stops at a wrong verdict, because the lines below read the parsed value; refused command
        // lines have none and are skipped.
        ASSERT_EQ(line.has_value(), c.accepted) << c.arguments.join(' ').toStdString();
        if (!line) continue;
        EXPECT_EQ(line->quitAfter, c.quitAfter);
        EXPECT_EQ(line->argument, c.argument);
    }
    EXPECT_TRUE(V9CommandLine::isURL("zem://RemoveSharedResource"));
    EXPECT_TRUE(V9CommandLine::isURL("zem:anything"));
    // The scheme must stand at the very start and in lower case. A file whose name begins with
    // "zem:" can still be given by putting "./" in front.
    EXPECT_FALSE(V9CommandLine::isURL("./zem:file"));
    EXPECT_FALSE(V9CommandLine::isURL("ZEM://InstallSharedResource"));
}

TEST(V9SingleInstanceTest, ALaterStartHandsItsArgumentToTheFirst) {
    // The process id keeps test runs going on at the same time from reaching each other's
    // instance.
    const QString name = QStringLiteral("zem-test-%1").arg(::getpid());
    V9SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &V9SingleInstance::argumentReceived);

    V9SingleInstance later(name);
    EXPECT_TRUE(later.sendToRunning("/home/user/song.zemall"));
    // The argument arrives through the event loop, so the check is repeated while events are
    // processed.
    QTRY_COMPARE(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), "/home/user/song.zemall");
    // An empty argument is a message too: the first instance receives it as an empty string
    // instead of nothing.
    EXPECT_TRUE(later.sendToRunning(""));
    QTRY_COMPARE(received.count(), 2);
    EXPECT_EQ(received.at(1).at(0).toString(), "");

    // More than one bounded line is never sent.
    EXPECT_FALSE(later.sendToRunning(QString(V9SingleInstance::kMaxLineBytes + 1, 'a')));
    // The line break would turn one message into two lines, so the text is refused whole.
    EXPECT_FALSE(later.sendToRunning("a\nb"));
    V9SingleInstance nobody(name + "-absent");
    EXPECT_FALSE(nobody.sendToRunning("x"));
    // Leaves 50 ms for a stray message to arrive; the count must still be 2 after the three
    // refused sends.
    QTest::qWait(50);
    EXPECT_EQ(received.count(), 2);
}

} // namespace
} // namespace zem
