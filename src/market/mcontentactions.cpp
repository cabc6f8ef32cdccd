/*
 * Keeps one content-action object shared between screens, building it on demand through a
 * registered factory, and supplies the default ways to open a page and to recognise or build a
 * subscription address. The shared pointer follows the object's life, so shared() builds a new one
 * after an owner has taken the old one along.
 */
#include "mcontentactions.h"

#include "mglobal.h"
#include "mnetworkhelper.h"
#include "mserviceconfig.h"
#include "mwebpageopener.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<MContentActions> g_contentActions;
MContentActions::Factory &factory()
{
    // Created on first use, so a factory can be registered at any point of start-up.
    static MContentActions::Factory f;
    return f;
}
} // namespace

MContentActions::MContentActions(QObject *parent)
    : QObject(parent)
{
    if (!g_contentActions)
        g_contentActions = this;
}

MContentActions::~MContentActions()
{
    // An extra instance must not unregister the shared one.
    if (g_contentActions == this)
        g_contentActions.clear();
}

MContentActions *MContentActions::shared(QObject *owner)
{
    if (!g_contentActions && factory()) {
        MContentActions *made = factory()(owner);
        // The constructor registers a newly built object itself; this also takes one the factory
        // built earlier.
        if (made && !g_contentActions)
            g_contentActions = made;
    }
    return g_contentActions.data();
}

MContentActions *MContentActions::current()
{
    return g_contentActions.data();
}

void MContentActions::setFactory(Factory f)
{
    factory() = std::move(f);
}

void MContentActions::openWebPage(const QString &url, int)
{
    MWebPageOpener::open(url, qobject_cast<QWidget *>(parent()));
}

bool MContentActions::isSubscribeLink(const QString &text, int modelId) const
{
    return subscribeLinkRule(text, modelId);
}

QString MContentActions::getSubscribeUrl(int modelId, const QString &id) const
{
    return subscribeUrlRule(modelId, id);
}

bool MContentActions::subscribeLinkRule(const QString &text, int modelId)
{
    return text.contains(QLatin1String("redirect:subscribe")) && modelId != -1;
}

QString MContentActions::subscribeUrlRule(int modelId, const QString &id)
{
    QString language;
    getLanguageCode(language, QString());
    return MServiceConfig::url(MServiceConfig::Market,
                               QStringLiteral("api/category/subscribing/%1/%2/%3.json")
                                   .arg(QString::number(modelId), MNetworkHelper::encodeValue(language),
                                        MNetworkHelper::encodeValue(id)));
}
