#include "mcontentactions.h"

#include <QPointer>

namespace {
QPointer<MContentActions> g_contentActions;
MContentActions::Factory &factory()
{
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
    if (g_contentActions == this)
        g_contentActions.clear();
}

MContentActions *MContentActions::shared(QObject *owner)
{
    if (!g_contentActions && factory()) {
        MContentActions *made = factory()(owner);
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
