#pragma once
// The replies a pupil typed in a conversation and has not sent yet, one per pupil and
// question. The editor box keeps its text here when its conversation closes or shows another
// question, and shows it again when the question is opened again. They are kept in the
// settings file, so they also outlast a restart.

#include <QString>

class QaDrafts
{
public:
    // The pupil's unsent reply to the question ("" when there is none).
    static QString text(const QString &uid, const QString &questionId);
    // Keeps text as the pupil's unsent reply to the question; an empty text removes it.
    static void keep(const QString &uid, const QString &questionId, const QString &text);
    // Puts a text the service did not take in front of the question's kept reply, on a line
    // of its own, so neither is lost.
    static void putBack(const QString &uid, const QString &questionId, const QString &text);
    // The failed text first, then what was typed meanwhile on the next line.
    static QString joined(const QString &failed, const QString &typed);
    // What was typed after a text that went out: kept without that text in front.
    static QString withoutSent(const QString &kept, const QString &sent);
    // The service took text: the question's kept reply no longer begins with it.
    static void dropSent(const QString &uid, const QString &questionId, const QString &text);
};
