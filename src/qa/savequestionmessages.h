#pragma once
// Copies questions-and-answers messages of the service into the local tables: the pupil's
// history once per run (the home screen hands over the reply it fetched after start-up) and
// single messages of the push channel (through the question manager). Each new message's
// sender face is looked up once per address and kept in the "qa/" folder with its face row.
// GUI thread only; every request waits in a nested event loop.

#include <QString>

// Imports the history reply (its "data" list of message objects) for the signed-in user and
// writes the user's own face row afterwards, also when the list is empty or unreadable.
// Returns how many of the messages stored now are the teachers' answers (new to read).
int saveQuestionMessages(const QString &text);

// Stores one pushed message object and returns its message record; a message stored before
// is not stored again but still gives its record. The record's face field is the sender
// face's redirect target when it was looked up now, else "".
QString savePushedMessage(const QString &json);
