// The sound player: opened by the first sound played, not before; without audio (as here) or
// with a file that is no sound, playing is skipped without a failure.

#include "platform/sound/SoundEffect.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <thread>

namespace {

bool PlayerLoaded()
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

// A tenth of a second of a quiet tone, 8-bit mono at 8 kHz.
QString WriteWave(const QString& name)
{
    QByteArray samples(800, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(128 + ((i / 8) % 2 ? 20 : -20));
    const auto le = [](quint32 v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b.append(char(v >> (8 * i)));
        return b;
    };
    QByteArray wave = "RIFF" + le(36 + samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                      le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2) + "data" +
                      le(quint32(samples.size()), 4) + samples;
    const QString path = testsupport::TempPath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(wave);
    return path;
}

// Every player has read its sound, or failed to, and what that started has run.
void WaitForThePlayers()
{
    testsupport::RunUntilIdle();
    testsupport::WaitUntil(
        [] {
            constexpr int kLoading = 1;
            for (QObject* child : QCoreApplication::instance()->children())
                if (qstrcmp(child->metaObject()->className(), "QSoundEffect") == 0 &&
                    child->property("status").toInt() == kLoading)
                    return false;
            return true;
        },
        "the players to read their sounds");
    testsupport::RunUntilIdle();
}

TEST(SoundEffect, ThePlayerIsOpenedByTheFirstSoundAndWithoutAudioPlayingIsSkipped)
{
    EXPECT_FALSE(PlayerLoaded());
    const QUrl tone = QUrl::fromLocalFile(WriteWave("tone.wav"));
    quorvex::PlaySoundEffect(tone, false);
    EXPECT_TRUE(PlayerLoaded());
    // Overlapping plays, a play skipped while one is going, a play asked for from a worker
    // thread, a file that is no sound and one that is not there.
    quorvex::PlaySoundEffect(tone, false);
    quorvex::PlaySoundEffect(tone, true);
    std::thread([&] { quorvex::PlaySoundEffect(tone, true); }).join();
    QFile junk(testsupport::TempPath("junk.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF but not a sound");
    junk.close();
    quorvex::PlaySoundEffect(QUrl::fromLocalFile(junk.fileName()), false);
    quorvex::PlaySoundEffect(QUrl::fromLocalFile(testsupport::TempPath("none.wav")), false);
    WaitForThePlayers();
}

} // namespace
