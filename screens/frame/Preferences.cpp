// frame/preferences and frame/preferences-ja: the Preferences dialog over the black
// stand-in screen, with JACK at 48 kHz and 256 frames, a stored buffer of 256 frames
// and the load meter on fixed figures.
#include "app/V9AppGlobal.h"
#include "app/V9LocalizedMessage.h"
#include "app/V9PreferencesDialog.h"
#include "platform/foundation/UserDefaults.h"
#include "screens/ShotScreen.h"

#include <QTemporaryDir>

namespace zem::shot {
namespace {

void buildPreferences(ShotContext& context, const QString& language) {
    context.content()->setBackgroundColor(Qt::black);
    V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{language});
    // The figures of a fixed machine, in settings of its own: the user's stay untouched.
    static QTemporaryDir settingsFolder;
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setInteger(kAudioLatencyKey, 256);
    defaults.setString(kApplicationVersionKey, QStringLiteral("1.7.0 (1)"));
    defaults.sync();
    AUCPULoadView::Sources figures{[] {
                                       return std::optional<AUCPULoadView::AudioLoad>({0.18, 0.42});
                                   },
                                   [] { return 0.23; }};
    auto* dialog = new V9PreferencesDialog(&context.host(), figures);
    dialog->setOutputStatus({true, QStringLiteral("JACK"), 48000.0, 256, {}});
    dialog->loadMeter()->update();
    context.showDialog(dialog);
}

ZEM_SHOT_SCREEN(QStringLiteral("frame/preferences"),
                QStringLiteral("Preferences: JACK at 48 kHz, 256 frames, the load meter on fixed figures"),
                QSize(1024, 768),
                [](ShotContext& context) { buildPreferences(context, QStringLiteral("en-GB")); });

ZEM_SHOT_SCREEN(QStringLiteral("frame/preferences-ja"), QStringLiteral("Preferences in Japanese"),
                QSize(1024, 768),
                [](ShotContext& context) { buildPreferences(context, QStringLiteral("ja-JP")); });

} // namespace
} // namespace zem::shot
