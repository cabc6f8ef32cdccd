/*
 * Keeps one colour table for the whole process and remembers which objects hold it. A window calls
 * hold(), which creates the table if needed and notes the window until its destroyed signal
 * arrives; the last such signal deletes the table. The table is filled once, in its constructor,
 * and lookups afterwards only read the map. The pointer and the holder list have no lock, so all
 * calls belong on one thread.
 */
#include "coursecolortable.h"

#include "mglobal.h"
#include "msettingsaccess.h"

#include <QDir>
#include <QList>
#include <QPair>

namespace {
CourseColorTable *g_table = nullptr;
QList<QObject *> g_holders;

const QString kMissing = QStringLiteral("#000000");

// Key and built-in colour, in the order the theme file is read.
const QList<QPair<QString, QString>> &builtIn()
{
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("BasicInfo"), QStringLiteral("#000000")},
        {QStringLiteral("TabButton"), QStringLiteral("#ffffff")},
        {QStringLiteral("TabButtonActive"), QStringLiteral("#ffffff")},
        {QStringLiteral("CourseTab"), QStringLiteral("#1a4241")},
        {QStringLiteral("CourseTabActive"), QStringLiteral("#ffffff")},
        {QStringLiteral("CourseTabSliderBg"), QStringLiteral("#63c72e")},
        {QStringLiteral("Introduction"), QStringLiteral("#000000")},
        {QStringLiteral("TypeBombBox_fontColor"), QStringLiteral("#000000")},
        {QStringLiteral("TypeBombBox_fontColor_active"), QStringLiteral("#000000")},
        {QStringLiteral("TypeBombBox_bgColor_active"), QStringLiteral("#ffffff")},
        {QStringLiteral("TypeBombBoxBg"), QStringLiteral("#63c72e")},
        {QStringLiteral("ListItem_enev"), QStringLiteral("#000000")},
        {QStringLiteral("ListItem_enev_active"), QStringLiteral("#ffffff")},
        {QStringLiteral("ListItem_odd"), QStringLiteral("#000000")},
        {QStringLiteral("ListItem_odd_active"), QStringLiteral("#ffffff")},
        {QStringLiteral("ForumTitle"), QStringLiteral("#000000")},
        {QStringLiteral("TipsInfo"), QStringLiteral("#000000")},
        {QStringLiteral("Button"), QStringLiteral("#ffffff")},
        {QStringLiteral("ButtonActive"), QStringLiteral("#ffffff")},
        {QStringLiteral("SubscribeButton"), QStringLiteral("#ffffff")},
        {QStringLiteral("SubscribeButtonActive"), QStringLiteral("#ffffff")},
        {QStringLiteral("DownButton"), QStringLiteral("#ffffff")},
        {QStringLiteral("DownButtonActive"), QStringLiteral("#ffffff")},
    };
    return table;
}
} // namespace

CourseColorTable::CourseColorTable(int mode)
    : m_mode(mode)
{
    load();
}

CourseColorTable *CourseColorTable::instance(int mode)
{
    if (!g_table)
        g_table = new CourseColorTable(mode);
    return g_table;
}

CourseColorTable *CourseColorTable::current()
{
    return g_table;
}

CourseColorTable *CourseColorTable::hold(QObject *holder, int mode)
{
    CourseColorTable *table = instance(mode);
    // A holder that asks twice is listed once, so its single destroyed signal is enough to let go
    // of the table.
    if (holder && !g_holders.contains(holder)) {
        g_holders.append(holder);
        // The signal comes from the QObject destructor, when the window's own class is already
        // torn down. The pointer therefore serves only as an address to look up and must not be
        // used to reach the window.
        QObject::connect(holder, &QObject::destroyed, [holder] { release(holder); });
    }
    return table;
}

void CourseColorTable::release(QObject *holder)
{
    // Once the list is empty, pointers got earlier from instance() or current() dangle. A table
    // made by instance() alone has no holder and stays until some holder has come and gone.
    g_holders.removeAll(holder);
    if (g_holders.isEmpty()) {
        delete g_table;
        g_table = nullptr;
    }
}

QStringList CourseColorTable::keys()
{
    QStringList list;
    for (const auto &entry : builtIn())
        list << entry.first;
    return list;
}

void CourseColorTable::load()
{
    m_colors.clear();
    // Mode 0 does not touch the theme file; any other mode takes only the keys from the built-in
    // list and ignores its colours.
    if (m_mode == 0) {
        for (const auto &entry : builtIn())
            m_colors.insert(entry.first, entry.second);
        return;
    }
    // A missing file, group or key gives black.
    const QString file = QDir(g_themePath.value()).filePath(QStringLiteral("themeconfig.ini"));
    MSettingsAccess settings(file);
    for (const auto &entry : builtIn())
        m_colors.insert(entry.first,
                        settings.value(QStringLiteral("OnlineCourse"), entry.first, kMissing).toString());
}

QString CourseColorTable::value(const QString &key) const
{
    return m_colors.value(key, kMissing);
}
