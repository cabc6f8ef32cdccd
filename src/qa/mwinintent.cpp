/*
 * Keeps an action name and three separate maps of extras in a private object, so one key can hold
 * a text, an integer and a list side by side, and a getter looks only in the map of its own type.
 */
#include "mwinintent.h"

class MWinIntentPrivate
{
public:
    QString action;
    QMap<QString, QString> strings;
    QMap<QString, int> ints;
    QMap<QString, QStringList> lists;
};

MWinIntent::MWinIntent(QObject *parent)
    : QObject(parent)
    , d(new MWinIntentPrivate)
{
}

MWinIntent::~MWinIntent() = default;

void MWinIntent::setAction(const QString &action)
{
    d->action = action;
}

QString MWinIntent::getAction() const
{
    return d->action;
}

void MWinIntent::putExtra(const QString &key, const QString &value)
{
    d->strings.insert(key, value);
}

void MWinIntent::putExtra(const QString &key, int value)
{
    d->ints.insert(key, value);
}

void MWinIntent::putExtra(const QString &key, const QStringList &value)
{
    d->lists.insert(key, value);
}

QString MWinIntent::getStringExtra(const QString &key) const
{
    return d->strings.value(key);
}

int MWinIntent::getIntExtra(const QString &key, int defaultValue) const
{
    // A stored 0 comes back as 0, whatever the default; hasIntExtra tells it from a missing key.
    return d->ints.value(key, defaultValue);
}

QStringList MWinIntent::getStringListExtra(const QString &key) const
{
    return d->lists.value(key);
}

bool MWinIntent::hasIntExtra(const QString &key) const
{
    return d->ints.contains(key);
}
