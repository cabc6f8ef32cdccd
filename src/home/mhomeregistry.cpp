/*
 * Keeps pages and services in function-local statics built on first use, so registering does not
 * depend on the initialisation order of other files. Registering a key again replaces its entry.
 */
#include "mhomeregistry.h"

#include <QHash>

namespace {
QHash<QString, MHomeRegistry::PageEntry> &pages()
{
    static QHash<QString, MHomeRegistry::PageEntry> entries;
    return entries;
}
} // namespace

void MHomeRegistry::registerPage(const QString &key, const QByteArray &className, PageFactory create,
                                 PageOpened opened)
{
    pages().insert(key, PageEntry{className, std::move(create), std::move(opened)});
}

// The pointer leads into the hash, so do not keep it across registerPage() or clear(). An entry
// with an empty factory also gives null.
const MHomeRegistry::PageEntry *MHomeRegistry::page(const QString &key)
{
    const auto it = pages().constFind(key);
    if (it == pages().constEnd() || !it->create)
        return nullptr;
    return &it.value();
}

QStringList MHomeRegistry::registeredKeys()
{
    QStringList keys = pages().keys();
    keys.sort();
    return keys;
}

void MHomeRegistry::clear()
{
    pages().clear();
    services() = Services();
}

MHomeRegistry::Services &MHomeRegistry::services()
{
    static Services registered;
    return registered;
}
