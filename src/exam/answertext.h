#pragma once
// A question's answer as one text: one part per blank or choice position, the parts joined
// with ";" (a right answer's part may list alternatives with "||"). A ";" typed inside a blank
// is written "\;", and backslashes standing right before a ";" or at a part's end are doubled,
// so a blank's text never splits into two parts. A text without such backslashes reads as it
// always did, so right answers of the exam service and answers kept by earlier versions read
// unchanged.

#include <QString>
#include <QStringList>

namespace AnswerText {

// The parts joined into one answer.
QString join(const QStringList &parts);
// The parts of an answer; an empty text is one empty part.
QStringList split(const QString &text);
// The parts joined with a plain ";": what the exam service is sent (its own answer form, which
// knows no escapes) and what the pupil reads back as their answer.
QString plain(const QString &text);

} // namespace AnswerText
