#pragma once
// Where every player of the client sends its sound: short sounds, the platform's audio and the
// video window all take their output from here. The device is the Phonon output device whose
// description (or name) the environment variable TARVEL_AUDIO_DEVICE gives, else Phonon's own
// choice; tests name a silent device so real decoding runs without a sound card. On a machine
// with no sound device at all the pupil is told so once, when the first player is made.

#include <QString>

#include <phonon/MediaSource>
#include <phonon/phononnamespace.h>

#include <functional>

class QObject;

namespace Phonon {
class AudioOutput;
}

// A new audio output of the category on the chosen device.
Phonon::AudioOutput *createMediaAudioOutput(Phonon::Category category, QObject *parent);
// The description of the device createMediaAudioOutput() picks; empty for Phonon's own.
QString chosenAudioDevice();
// A web address (http, https) plays as it is, anything else as a local file.
Phonon::MediaSource mediaSourceOf(const QString &path);

// True when the machine has somewhere to play sound: a sound server of the user (PulseAudio,
// PipeWire) or a sound card with a playback device.
bool soundDeviceFound();
// The rule behind soundDeviceFound(), on given folders: the user's runtime folder (where the
// sound servers put their sockets) and the folder of the sound card devices.
bool soundDeviceFoundIn(const QString &runtimeFolder, const QString &cardFolder);
// True when nothing will be heard: no device is named and none was found.
bool playsSilently();
// Replaces the check for a sound device (tests); null restores it.
void setSoundDeviceProbe(std::function<bool()> probe);
