/*
 * Builds picture paths for the theme in force. The named getters supply a module folder to
 * makePath, which reads the theme root afresh on each call, so a path obtained earlier does not
 * follow a later theme change.
 */
#include "mthememanage.h"

#include "mglobal.h"
#include "themepicture.h"

#include <QPointer>

namespace {
// Becomes null when the instance is destroyed, so getInstance creates a new one instead of
// returning a dangling pointer.
QPointer<MThemeManage> g_themeManage;
const QString kBuiltIn = QStringLiteral(":/");
}

MThemeManage *MThemeManage::getInstance(QObject *parent)
{
    // The parent counts only in the call that creates the instance; later callers share an object
    // that is deleted with the first caller's parent.
    if (!g_themeManage)
        g_themeManage = new MThemeManage(parent);
    return g_themeManage.data();
}

MThemeManage::MThemeManage(QObject *parent)
    : QObject(parent)
{
}

MThemeManage::~MThemeManage()
{
    if (g_themeManage == this)
        g_themeManage.clear();
}

QString MThemeManage::themeRoot() const
{
    return g_themePath.value();
}

bool MThemeManage::isExternalTheme() const
{
    return themeRoot() != kBuiltIn;
}

// Built-in: ":/" + module + "/" [+ sub-folder + "/"] + file. Installed theme: the root (which
// ends in a separator) + "/" + module + "/" [+ sub-folder + "/"] + file. What an installed
// theme does not bring comes from the built-in theme: a file it lacks, or (asked for a folder,
// with an empty file name) a folder it lacks.
QString MThemeManage::makePath(const QString &module, const QString &subFolder, const QString &fileName) const
{
    // Carries its own slash, so an empty sub-folder leaves no doubled one: "onlineTest", "a" and
    // "b.png" give ":/onlineTest/a/b.png" in the built-in theme.
    const QString middle = subFolder.isEmpty() ? QString() : subFolder + QLatin1Char('/');
    const QString root = themeRoot();
    if (root == kBuiltIn)
        return kBuiltIn + module + QLatin1Char('/') + middle + fileName;
    return themePictureIn(root + QLatin1Char('/'), module + QLatin1Char('/') + middle + fileName);
}

QString MThemeManage::getAppsDesPath(const QString &fileName) const
{
    return makePath(QStringLiteral("appsdes"), QString(), fileName);
}

QString MThemeManage::getMyCoursePath(const QString &fileName) const
{
    return makePath(QStringLiteral("myCourse"), QString(), fileName);
}

QString MThemeManage::getMyNotesPath(const QString &fileName) const
{
    return makePath(QStringLiteral("myNotes"), QString(), fileName);
}

QString MThemeManage::getOnlineTestPath(const QString &subFolder, const QString &fileName) const
{
    return makePath(QStringLiteral("onlineTest"), subFolder, fileName);
}

QString MThemeManage::getCommentEditPath(const QString &fileName) const
{
    return makePath(QStringLiteral("other/commentEdit"), QString(), fileName);
}

QString MThemeManage::getStatisticsPath(const QString &fileName) const
{
    return makePath(QStringLiteral("other/statistics"), QString(), fileName);
}

QString MThemeManage::getHandwritingBoardPath(const QString &fileName) const
{
    return makePath(QStringLiteral("other/handwritingboard"), QString(), fileName);
}

QString MThemeManage::getPublicPath(const QString &fileName) const
{
    // The folder depends on the theme kind: "x.png" is ":/public/x.png" in the built-in theme but
    // is looked up under "other/public" in an installed one.
    return makePath(isExternalTheme() ? QStringLiteral("other/public") : QStringLiteral("public"),
                    QString(), fileName);
}
