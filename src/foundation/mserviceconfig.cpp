/*
 * Resolves a web service to its base address and joins request paths to it. A lookup locks one
 * shared cache, fills it from the ini file unless that is already done, and falls back to a
 * built-in address where the file gives none. The working directory and TARVEL_SERVICES must be
 * set before the first lookup, because its outcome, even a missing file, is kept until reload().
 */
#include "mserviceconfig.h"

#include "mlog.h"
#include "mweburl.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>

namespace {

// The mutex guards the other fields. Both hashes are keyed by lower-case names.
struct ServiceCache {
    QMutex mutex;
    bool loaded = false;
    QString file;
    QHash<QString, QString> services;
    QHash<QString, QString> installation;
};

ServiceCache &cache()
{
    static ServiceCache c;
    return c;
}

// Indexed by the Service enum, so the entries must keep its order: QuestionsAnswers is 3 and gives
// "qa".
const char *const kKeys[] = {"market", "account", "exam", "qa", "school",
                             "web", "readingshop", "translation", "websearch", "encyclopedia"};

// Addresses used when the installation names none: the platform's public hosts, and public
// sites for the reader's look-ups ("%1" in the encyclopedia's: the reader's language part).
QString defaultBase(const QString &key)
{
    if (key == QLatin1String("websearch"))
        return QStringLiteral("https://www.google.com");
    if (key == QLatin1String("encyclopedia"))
        return QStringLiteral("https://%1.wikipedia.org");
    return QStringLiteral("https://%1.tarvel-school.com").arg(key);
}

// The caller must hold c.mutex.
void load(ServiceCache &c)
{
    if (c.loaded)
        return;
    // Set before the file is looked for, so a missing file is not searched for again on each
    // lookup.
    c.loaded = true;
    c.services.clear();
    c.installation.clear();
    c.file = MServiceConfig::filePath();
    if (!QFileInfo::exists(c.file))
        return;
    QSettings s(c.file, QSettings::IniFormat);
    for (const QString &group : s.childGroups()) {
        const QString g = group.toLower();
        if (g != QLatin1String("services") && g != QLatin1String("installation"))
            continue;
        // Needs the spelling used in the file, not the lower-case copy compared above.
        s.beginGroup(group);
        for (const QString &k : s.childKeys()) {
            const QString value = s.value(k).toString().trimmed();
            if (g == QLatin1String("services"))
                c.services.insert(k.toLower(), value);
            else
                c.installation.insert(k.toLower(), value);
        }
        s.endGroup();
    }
}

} // namespace

QString MServiceConfig::filePath()
{
    const QString env = qEnvironmentVariable("TARVEL_SERVICES");
    if (!env.isEmpty())
        return env;
    return QDir::current().absoluteFilePath(QStringLiteral("services.ini"));
}

QString MServiceConfig::key(Service service)
{
    return QString::fromLatin1(kKeys[int(service)]);
}

QString MServiceConfig::baseUrl(Service service)
{
    ServiceCache &c = cache();
    QMutexLocker lock(&c.mutex);
    load(c);
    const QString k = key(service);
    QString base = c.services.value(k);
    // An entry with a blank value counts as absent here.
    if (base.isEmpty())
        base = defaultBase(k);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString MServiceConfig::url(Service service, const QString &path)
{
    QString p = path;
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    // An id of "." or ".." in the path would move the request to another path of the service.
    if (hasDotSegment(p)) {
        MLOG_WARN() << "refused: a path segment is \".\" or \"..\"; no request is made";
        return QString();
    }
    // baseUrl() takes the cache mutex, which is not recursive, so url() must not be called with it
    // held.
    return baseUrl(service) + QLatin1Char('/') + p;
}

bool MServiceConfig::isConfigured()
{
    ServiceCache &c = cache();
    QMutexLocker lock(&c.mutex);
    load(c);
    return !c.services.isEmpty();
}

QString MServiceConfig::installationValue(const QString &key, const QString &defaultValue)
{
    ServiceCache &c = cache();
    QMutexLocker lock(&c.mutex);
    load(c);
    // A key that is present but blank returns the blank, not defaultValue.
    return c.installation.value(key.toLower(), defaultValue);
}

void MServiceConfig::reload()
{
    ServiceCache &c = cache();
    QMutexLocker lock(&c.mutex);
    // The old values stay until the next lookup, where load() clears and refills them under the
    // same lock.
    c.loaded = false;
}
