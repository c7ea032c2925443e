#pragma once
// Plays short sound files (the count-down's tick, the shutter). The player, on Qt Multimedia, is
// opened the first time a sound plays, so a program that plays none never loads it. A sound
// that cannot be played (no audio, no player, a bad file) is skipped without a word.

#include <QUrl>

namespace quorvex {

// Plays the sound at source (a file or resource address) on the application's thread, each
// source with a player of its own. With skipWhilePlaying the call does nothing while the
// source's last play is still going; otherwise plays overlap.
void PlaySoundEffect(const QUrl& source, bool skipWhilePlaying);

} // namespace quorvex
