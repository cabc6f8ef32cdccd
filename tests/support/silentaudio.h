#pragma once
// Points ALSA at the silent default input of tests/support before the first audio call, so
// recordings work without a sound card (they record silence).

#include <QByteArray>
#include <QtGlobal>

inline void useSilentAudioInput()
{
    qputenv("ALSA_CONFIG_PATH", QByteArray(TARVEL_TEST_SUPPORT_DIR "/silentalsa.conf"));
}
