/*
 * Shows the stored settings as form rows and writes them back on OK. The constructor builds the
 * rows and ends with reload, which fills them from the user defaults and V9AppGlobal.
 * setOutputStatus brings in the state of the audio output, whose sample rate fillBufferSizes uses
 * to label frame counts with milliseconds. apply stores the rows and tells listeners through
 * settingsApplied whether the audio system changed.
 */
#include "app/V9PreferencesDialog.h"

#include "app/LocalizedStringsTable.h"
#include "app/V9AppDelegate.h"
#include "app/V9AppGlobal.h"
#include "app/V9LocalizedMessage.h"
#include "engine/host/BundleResourcePath.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <mutex>
#include <optional>

namespace zem {
namespace {

constexpr const char* kAudioApiKey = "audio_api";
constexpr const char* kTableName = "Settings.strings";

struct AudioSystemEntry {
    const char* api;
    const char* name; // shown as it is in both languages; null: "PrefsAudioAuto"
};
// The combo box takes its rows in this order, and "auto" must stay first because reload selects
// row 0 for a missing or unknown value.
constexpr AudioSystemEntry kAudioSystems[] = {
    {"auto", nullptr}, {"jack", "JACK"}, {"pulse", "PulseAudio"}, {"alsa", "ALSA"}};

// Each table file is parsed once; by path, since the resource folder may change.
const LocalizedStringsTable* settingsTable(const QString& lang) {
    static std::mutex lock;
    // A file that fails to load is kept as nullopt and not tried again. The map does not move its
    // nodes on insertion and none is erased, so the returned pointer stays valid after the lock is
    // released.
    static std::map<QString, std::optional<LocalizedStringsTable>> tables;
    const QString path = QString::fromStdString(bundleResourcePath(lang.toStdString() + ".lproj")) +
                         QLatin1Char('/') + QLatin1String(kTableName);
    std::lock_guard guard(lock);
    auto found = tables.find(path);
    if (found == tables.end()) found = tables.emplace(path, LocalizedStringsTable::load(path)).first;
    return found->second ? &*found->second : nullptr;
}

} // namespace

QString V9PreferencesDialog::text(const QString& key) {
    const QString lang =
        V9LocalizedMessage::isPreferredLanguageJapanese() ? QStringLiteral("ja") : QStringLiteral("en");
    const LocalizedStringsTable* table = settingsTable(lang);
    if (table == nullptr || !table->contains(key)) return key;
    return table->text(key);
}

QString V9PreferencesDialog::audioSystemName(const QString& api) {
    for (const AudioSystemEntry& entry : kAudioSystems)
        if (api == QLatin1String(entry.api) && entry.name != nullptr) return QString::fromLatin1(entry.name);
    // Reached by "auto", whose name is null, and by values outside the list, an empty one
    // included.
    return text(QStringLiteral("PrefsAudioAuto"));
}

V9PreferencesDialog::V9PreferencesDialog(QWidget* parent, AUCPULoadView::Sources meterSources)
    : QDialog(parent), audioSystem(new QComboBox), output(new QLabel), bufferSize(new QComboBox),
      backgroundAudio(new QCheckBox(text(QStringLiteral("PrefsBackgroundAudio")))),
      keepAwake(new QCheckBox(text(QStringLiteral("PrefsKeepAwake")))), knobGesture(new QComboBox),
      version(new QLabel), meter(new AUCPULoadView(QRect(0, 0, 200, 40), nullptr, std::move(meterSources))) {
    meter->setFixedSize(200, 40);
    setWindowTitle(text(QStringLiteral("PrefsTitle")));
    setWindowModality(Qt::WindowModal);
    // Each row carries its stored value as item data beside the shown name; apply reads the data,
    // so the translated name is not what gets stored.
    for (const AudioSystemEntry& entry : kAudioSystems)
        audioSystem->addItem(audioSystemName(QString::fromLatin1(entry.api)), QString::fromLatin1(entry.api));
    knobGesture->addItem(text(QStringLiteral("PrefsKnobLinear")), 0);
    knobGesture->addItem(text(QStringLiteral("PrefsKnobRotary")), 1);
    output->setWordWrap(true);
    output->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The rows were created without a parent. Adding this form to the dialog's layout below makes
    // the dialog their parent, which then deletes them.
    auto* form = new QFormLayout;
    form->addRow(text(QStringLiteral("PrefsAudioSystem")), audioSystem);
    form->addRow(text(QStringLiteral("PrefsOutput")), output);
    form->addRow(text(QStringLiteral("PrefsBufferSize")), bufferSize);
    form->addRow(QString(), meter);
    form->addRow(QString(), backgroundAudio);
    form->addRow(QString(), keepAwake);
    form->addRow(text(QStringLiteral("PrefsKnobGesture")), knobGesture);
    form->addRow(text(QStringLiteral("PrefsVersion")), version);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Storing comes before closing, so slots of settingsApplied run ahead of those that wait
        // for the dialog to finish.
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    // This comes last because it writes into the widgets created above. No output status has been
    // set yet, so the first milliseconds are worked out at 48000 Hz.
    reload();
}

void V9PreferencesDialog::reload() {
    const UserDefaults& defaults = UserDefaults::standard();
    const V9AppGlobal& settings = V9AppGlobal::sharedInstance();
    QString api = defaults.stringForKey(QString::fromLatin1(kAudioApiKey));
    int apiIndex = audioSystem->findData(api);
    // findData gives -1 for a missing or unknown value, which then shows as "auto"; OK stores
    // "auto" in its place.
    audioSystem->setCurrentIndex(apiIndex < 0 ? 0 : apiIndex);
    // This drops a choice not yet applied in favour of the stored size. setOutputStatus below
    // fills the list again but keeps the size selected here.
    fillBufferSizes(settings.audioIOBufferSize());
    backgroundAudio->setChecked(settings.backgroundAudioEnabled());
    keepAwake->setChecked(settings.autoLockDisabled());
    knobGesture->setCurrentIndex(settings.knobGestureType() != 0 ? 1 : 0);
    version->setText(defaults.stringForKey(QString::fromLatin1(kApplicationVersionKey)));
    setOutputStatus(outputStatus);
}

void V9PreferencesDialog::setOutputStatus(const OutputStatus& status) {
    outputStatus = status;
    if (status.open) {
        output->setText(QStringLiteral("%1, %2 Hz, %3")
                            .arg(status.system)
                            .arg(qRound(status.sampleRate))
                            .arg(text(QStringLiteral("PrefsFrames"))
                                     .arg(status.frames)
                                     .arg(1000.0 * status.frames / status.sampleRate, 0, 'f', 1)));
    } else {
        QString shown = text(QStringLiteral("PrefsNoOutput"));
        if (!status.failures.isEmpty())
            shown += QStringLiteral(" (%1)").arg(status.failures.join(QStringLiteral("; ")));
        output->setText(shown);
    }
    // The rate may have changed, so the labels are built anew. A size chosen but not yet applied
    // survives this; the stored one is used only while no row is selected.
    fillBufferSizes(bufferSize->currentData().isValid() ? bufferSize->currentData().toLongLong()
                                                        : V9AppGlobal::sharedInstance().audioIOBufferSize());
}

// Rebuilds the list as 64, 128, 256, 512, 1024 and 2048 frames, adds the given size if it is not
// among them, and selects it.
void V9PreferencesDialog::fillBufferSizes(int64_t stored) {
    // A closed output or a rate of 0 gives way to the fallback, which keeps the division in the
    // labels from dividing by zero.
    const double rate =
        outputStatus.open && outputStatus.sampleRate > 0 ? outputStatus.sampleRate : kFallbackRate;
    const QString format = text(QStringLiteral("PrefsFrames"));
    auto label = [&](int64_t frames) {
        // Without the table (a broken resource folder) the bare figure stands.
        if (!format.contains(QLatin1String("%2"))) return QString::number(frames);
        // For 512 frames at 48000 Hz the second figure is 1000 * 512 / 48000, shown as 10.7.
        return format.arg(frames).arg(1000.0 * double(frames) / rate, 0, 'f', 1);
    };
    bufferSize->clear();
    bool listed = false;
    for (int frames = kMinBufferFrames; frames <= kMaxBufferFrames; frames *= 2) {
        bufferSize->addItem(label(frames), qint64(frames));
        listed = listed || frames == stored;
    }
    // A value set by hand stays as it is until another is chosen.
    if (!listed) {
        // The extra row goes in by size: 300 passes 64, 128 and 256 and lands at index 3, before
        // 512.
        int at = 0;
        while (at < bufferSize->count() && bufferSize->itemData(at).toLongLong() < stored) ++at;
        bufferSize->insertItem(at, label(stored), qint64(stored));
    }
    // By now the size has a row, either a doubling or the inserted one, so findData finds it.
    bufferSize->setCurrentIndex(bufferSize->findData(qint64(stored)));
}

void V9PreferencesDialog::apply() {
    UserDefaults& defaults = UserDefaults::standard();
    const QString apiKey = QString::fromLatin1(kAudioApiKey);
    // The old value has to be read before setString replaces it, or the comparison below would
    // find no change.
    const QString oldApi = defaults.stringForKey(apiKey);
    const QString newApi = audioSystem->currentData().toString();
    defaults.setString(apiKey, newApi);
    defaults.setInteger(QString::fromLatin1(kAudioLatencyKey), bufferSize->currentData().toLongLong());
    defaults.setBool(QString::fromLatin1(kBackgroundAudioKey), backgroundAudio->isChecked());
    defaults.setBool(QString::fromLatin1(kDisableAutoLockKey), keepAwake->isChecked());
    defaults.setInteger(QString::fromLatin1(kKnobGestureKey), knobGesture->currentData().toInt());
    defaults.sync();
    // A missing value means "auto", so storing "auto" for the first time is no change, while going
    // from "jack" to "alsa" is one.
    const bool unchanged = oldApi == newApi || (oldApi.isEmpty() && newApi == QLatin1String("auto"));
    emit settingsApplied(!unchanged);
}

void openApplicationSettings() {
    if (V9AppDelegate* delegate = V9AppDelegate::shared()) delegate->openPreferences();
}

} // namespace zem
