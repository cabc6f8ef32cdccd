#pragma once
// Finds a module's pictures in the current theme: the built-in theme in the resources (":/")
// or an installed theme folder (g_themePath). Holds no state; one shared instance at a time,
// owned by the object that first asked for it.

#include <QObject>
#include <QString>

class MThemeManage : public QObject
{
    Q_OBJECT
public:
    // The shared instance, created as a child of parent when none exists.
    static MThemeManage *getInstance(QObject *parent);
    ~MThemeManage() override;

    QString themeRoot() const;
    bool isExternalTheme() const;
    // theme root + module + sub-folder + file name (see the .cpp for the two theme kinds).
    QString makePath(const QString &module, const QString &subFolder, const QString &fileName) const;

    QString getAppsDesPath(const QString &fileName) const;
    QString getMyCoursePath(const QString &fileName) const;
    QString getMyNotesPath(const QString &fileName) const;
    QString getOnlineTestPath(const QString &subFolder, const QString &fileName) const;
    QString getCommentEditPath(const QString &fileName) const;
    QString getStatisticsPath(const QString &fileName) const;
    QString getHandwritingBoardPath(const QString &fileName) const;
    QString getPublicPath(const QString &fileName) const;

private:
    explicit MThemeManage(QObject *parent);
};
