/*
 * Every change follows the same path: read the map of kept replies from one settings value, alter
 * a single entry, write the map back. Nothing is cached between calls. putBack and dropSent go
 * through keep and rest on joined and withoutSent, which have to agree on the line break between a
 * sent text and what follows it.
 */
#include "qadrafts.h"

#include "msettingsaccess.h"

#include <QVariantMap>

namespace {

const QString kGroup = QStringLiteral("questionsanswers");
const QString kKey = QStringLiteral("drafts");

// One entry per pupil and question; a line break cannot be part of either id.
QString entryName(const QString &uid, const QString &questionId)
{
    return uid + QLatin1Char('\n') + questionId;
}

} // namespace

QString QaDrafts::text(const QString &uid, const QString &questionId)
{
    if (questionId.isEmpty())
        return QString();
    MSettingsAccess settings;
    return settings.value(kGroup, kKey).toMap().value(entryName(uid, questionId)).toString();
}

void QaDrafts::keep(const QString &uid, const QString &questionId, const QString &text)
{
    if (questionId.isEmpty())
        return;
    MSettingsAccess settings;
    QVariantMap drafts = settings.value(kGroup, kKey).toMap();
    const QString name = entryName(uid, questionId);
    if (text.isEmpty() && !drafts.contains(name))
        return;
    // An unchanged text returns without a write, so callers may call keep repeatedly at no cost to
    // the settings file.
    if (text.isEmpty())
        drafts.remove(name);
    else if (drafts.value(name).toString() != text)
        drafts.insert(name, text);
    else
        return;
    if (drafts.isEmpty())
        settings.remove(kGroup, kKey);
    else
        settings.setValue(kGroup, kKey, drafts);
}

void QaDrafts::putBack(const QString &uid, const QString &questionId, const QString &text)
{
    keep(uid, questionId, joined(text, QaDrafts::text(uid, questionId)));
}

QString QaDrafts::joined(const QString &failed, const QString &typed)
{
    if (typed.isEmpty())
        return failed;
    if (failed.isEmpty())
        return typed;
    return failed + QLatin1Char('\n') + typed;
}

QString QaDrafts::withoutSent(const QString &kept, const QString &sent)
{
    if (sent.isEmpty() || kept == sent)
        return sent.isEmpty() ? kept : QString();
    // The line break belongs to the match: with "ab" sent, "ab\ncd" leaves "cd", while "abc" stays
    // whole.
    const QString front = sent + QLatin1Char('\n');
    return kept.startsWith(front) ? kept.mid(front.size()) : kept;
}

void QaDrafts::dropSent(const QString &uid, const QString &questionId, const QString &text)
{
    keep(uid, questionId, withoutSent(QaDrafts::text(uid, questionId), text));
}
