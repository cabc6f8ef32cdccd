#pragma once
// The text and background colours of the course screens: built in, or taken from the group
// "OnlineCourse" of the installed theme's "themeconfig.ini" so a theme can recolour them.
// One table is shared by the course windows that are open; it goes with the last of them.

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class CourseColorTable
{
public:
    // The shared table; created with this mode when there is none (0: built-in colours,
    // anything else: the theme file). An existing table is returned whatever the mode.
    static CourseColorTable *instance(int mode);
    // As instance(), and the table stays at least as long as holder lives: it is deleted when
    // the last of its holders is destroyed.
    static CourseColorTable *hold(QObject *holder, int mode);
    // The shared table when one exists, without creating it.
    static CourseColorTable *current();

    // The colour of the key; "#000000" for a key not in the table.
    QString value(const QString &key) const;
    int mode() const { return m_mode; }

    // Every key in table order.
    static QStringList keys();

private:
    explicit CourseColorTable(int mode);
    void load();
    static void release(QObject *holder);

    QMap<QString, QString> m_colors;
    int m_mode;
};
