// zem-shot: renders a registered screen to a PNG, headless.
//   zem-shot --list
//   zem-shot SCREEN --out FILE.png [--size WIDTHxHEIGHT] [--scale S]
// Status 2 for bad arguments or an unknown screen, 1 for a missing font or a file
// that cannot be written.
#include "platform/ui/Font.h"
#include "platform/ui/LayerClock.h"
#include "platform/ui/ViewHost.h"
#include "screens/ShotScreen.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr const char* kUsage = "usage: zem-shot --list\n"
                               "       zem-shot SCREEN --out FILE.png [--size WIDTHxHEIGHT] [--scale S]\n";

// Returns the exit status as well as printing, so each check in main can leave with a single
// return.
int badArguments(const QString& message) {
    std::fprintf(stderr, "zem-shot: %s\n%s", qPrintable(message), kUsage);
    return 2;
}

// The five-digit limit keeps toInt from overflowing, and the 8192 bound then applies to each side.
// 1280x720 gives QSize(1280, 720); 0x720 and 9000x100 match the pattern but still give nullopt.
std::optional<QSize> parseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const int w = match.captured(1).toInt(), h = match.captured(2).toInt();
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return std::nullopt;
    return QSize(w, h);
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be in
    // place before that. A value already in the environment wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    using zem::shot::ShotScreen;

    // Accepted only as the sole argument. It is answered before the font check, so listing works
    // without the fonts.
    if (args == QStringList{QStringLiteral("--list")}) {
        for (const ShotScreen& s : zem::shot::shotScreens())
            std::printf("%-32s %4dx%-4d %s\n", qPrintable(s.name), s.designSize.width(),
                        s.designSize.height(), qPrintable(s.description));
        return 0;
    }

    QString screenName, out;
    std::optional<QSize> size;
    double scale = 1;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--out")) {
            if (!hasValue) return badArguments(QStringLiteral("--out needs a file"));
            out = args[++i];
        } else if (a == QLatin1String("--size")) {
            // The parsed size is assigned inside the condition, so a missing value and a malformed
            // one share one message.
            if (!hasValue || !(size = parseSize(args[i + 1])))
                return badArguments(QStringLiteral("--size needs WIDTHxHEIGHT in points"));
            ++i;
        } else if (a == QLatin1String("--scale")) {
            bool ok = false;
            // ok stays false when the value is missing, which leads to the same message as bad
            // text. The range test is a negated conjunction so that NaN, which fails both
            // comparisons, is rejected too.
            scale = hasValue ? args[i + 1].toDouble(&ok) : 0;
            if (!ok || !(scale > 0 && scale <= 4))
                return badArguments(QStringLiteral("--scale needs a number above 0, up to 4"));
            ++i;
        } else if (a.startsWith(QLatin1String("--")) || !screenName.isEmpty()) {
            return badArguments(QStringLiteral("unexpected argument %1").arg(a));
        } else {
            screenName = a;
        }
    }
    if (screenName.isEmpty()) return badArguments(QStringLiteral("no screen named"));
    if (out.isEmpty()) return badArguments(QStringLiteral("--out is missing"));
    const ShotScreen* screen = zem::shot::findShotScreen(screenName);
    if (!screen)
        return badArguments(QStringLiteral("unknown screen %1 (zem-shot --list names them)").arg(screenName));

    const QStringList missing = zem::ui::missingFontPackages();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "zem-shot: fonts do not resolve; install %s\n", qPrintable(missing.join(", ")));
        return 1;
    }

    // Switched before the host and the screen exist, so both are built with the clock already in
    // manual mode.
    zem::ui::LayerClock::instance().setManual(true);
    const QSize windowSize = size.value_or(screen->designSize);
    int status = 0;
    {
        zem::ui::ViewHost host;
        host.setWindowSize(windowSize);
        // The context gets the design size even when --size gives the host a different window.
        zem::shot::ShotContext context(host, screen->designSize, screen->fitsItself);
        if (screen->build) screen->build(context);
        host.settle();

        // The image is sized in pixels and the window in points: 400x300 at scale 1.5 gives
        // 600x450 pixels. With the device pixel ratio set, painters on the image still work in
        // points, which the dialog offset below relies on.
        QImage image((QSizeF(windowSize) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::black);
        host.render(image);
        // Drawn after the host so that it lies on top. adjustSize comes first because the centring
        // reads the final width and height: a 200x100 dialog in a 400x300 window lands at (100,
        // 100).
        if (QWidget* dialog = context.dialog()) {
            dialog->adjustSize();
            QPainter painter(&image);
            const QPoint at((windowSize.width() - dialog->width()) / 2,
                            (windowSize.height() - dialog->height()) / 2);
            dialog->render(&painter, at);
        }
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "zem-shot: cannot write %s\n", qPrintable(out));
            status = 1;
        }
    }
    return status;
}
