/*
 * Opens the backend with the sound systems' environment variables pointing at servers and cards
 * that should not exist, and checks the failures it lists. The variables are set before the
 * backend is built and restored after it is destroyed. Where a library reaches a sound server all
 * the same, the test is skipped, not failed.
 */
#include "platform/audio/RtAudioBackend.h"

#include "platform/audio/JackServerLock.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace zem {
namespace {

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, as the setenv() below may invalidate the pointer.
            previous = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Holds the pointer alone, so the name must outlive this object; the tests pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

void silence(void*, float* interleaved, uint32_t frames, uint64_t) noexcept {
    // Two interleaved channels: 256 frames are 512 floats.
    std::fill(interleaved, interleaved + frames * 2, 0.0f);
}

TEST(RtAudioBackendTest, WithoutAnyAudioSystemEverySystemSaysWhy) {
    // Declared first and so released last, after the backend is gone and the variables are
    // restored.
    const test::JackServerLock lock;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string alsaConfig = folder.filePath("asound.conf").toStdString();
    std::ofstream(alsaConfig) << "pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n";
    // The process id keeps the server names of parallel test processes apart.
    const ScopedEnvironment jack("JACK_DEFAULT_SERVER", "zem-absent-" + std::to_string(getpid()));
    const ScopedEnvironment pulse("PULSE_SERVER", "unix:" + folder.filePath("no-such-socket").toStdString());
    const ScopedEnvironment alsa("ALSA_CONFIG_PATH", alsaConfig);

    RtAudioBackend backend("auto");
    if (backend.open(44100.0, 256, &silence, nullptr)) {
        GTEST_SKIP() << backend.systemName() << " still answers without a server (a JACK or ALSA library "
                     << "that reaches another sound server)";
    }
    EXPECT_FALSE(backend.isOpen());
    EXPECT_FALSE(backend.start());
    const std::vector<std::string> failures = backend.failures();
    ASSERT_EQ(failures.size(), 3u);
    // rfind() with position 0 tests for a prefix. The list follows the order JACK, PulseAudio,
    // ALSA.
    EXPECT_EQ(failures[0].rfind("JACK: ", 0), 0u) << failures[0];
    EXPECT_EQ(failures[1].rfind("PulseAudio: ", 0), 0u) << failures[1];
    EXPECT_EQ(failures[2].rfind("ALSA: ", 0), 0u) << failures[2];
    EXPECT_EQ(backend.sampleRate(), 0.0);
    EXPECT_EQ(backend.systemName(), "");
}

TEST(RtAudioBackendTest, OneNamedSystemIsTheOnlyOneTried) {
    const test::JackServerLock lock;
    const ScopedEnvironment jack("JACK_DEFAULT_SERVER", "zem-absent-" + std::to_string(getpid()));
    RtAudioBackend backend("jack");
    if (backend.open(44100.0, 256, &silence, nullptr)) {
        GTEST_SKIP() << "a JACK library that reaches another sound server";
    }
    ASSERT_EQ(backend.failures().size(), 1u);
    EXPECT_EQ(backend.failures()[0].rfind("JACK: ", 0), 0u) << backend.failures()[0];
}

} // namespace
} // namespace zem
