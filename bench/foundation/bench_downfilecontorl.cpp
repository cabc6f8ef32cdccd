// The download manager's task file: 2,000 tasks added, then removed one by one, each phase
// ending with the manager's task file written out, beside QSettings writing the same groups
// and keys to a file of its own once (the least any task file of this format costs), in the
// same run. Prints ours / reference for adding and removing. "--tasks N" changes the count.

#include "downfilecontorl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString taskUrl(int i)
{
    return QStringLiteral("http://127.0.0.1:9/files/package%1.tpa").arg(i);
}

// What one write of the whole task file costs: every group with its keys, one sync.
double referenceSeconds(const QString &path, const QString &dir, int tasks)
{
    QFile::remove(path);
    QElapsedTimer clock;
    clock.start();
    QSettings ini(path, QSettings::IniFormat);
    for (int i = 0; i < tasks; ++i) {
        ini.beginGroup(QString::number(i + 2));
        ini.setValue(QStringLiteral("taskUrl"), taskUrl(i));
        ini.setValue(QStringLiteral("dir"), dir);
        ini.setValue(QStringLiteral("id"), i + 2);
        ini.setValue(QStringLiteral("curSize"), 0);
        ini.setValue(QStringLiteral("totalSize"), 0);
        ini.setValue(QStringLiteral("state"), 0);
        ini.setValue(QStringLiteral("donePer"), QVariant(0.0f));
        ini.endGroup();
    }
    ini.sync();
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    int tasks = 2000;
    const int at = app.arguments().indexOf(QStringLiteral("--tasks"));
    if (at > 0 && at + 1 < app.arguments().size())
        tasks = qMax(1, app.arguments().at(at + 1).toInt());

    QTemporaryDir scratch;
    const QString profiles = scratch.path() + QStringLiteral("/profiles");
    const QString downloads = scratch.path() + QStringLiteral("/downloads");
    QDir().mkpath(profiles);

    const QString iniPath = profiles + QStringLiteral("/downFile.ini");

    // Adding: a manager on an empty task file, every task added, the manager closed (which
    // writes out anything still pending).
    QElapsedTimer clock;
    clock.start();
    auto *manager = new DownFileContorl(profiles, downloads);
    QList<int> ids;
    for (int i = 0; i < tasks; ++i)
        ids << manager->addTask(taskUrl(i), nullptr, QString());
    delete manager;
    const double addSeconds = clock.nsecsElapsed() / 1e9;
    const int stored = QSettings(iniPath, QSettings::IniFormat).childGroups().size();
    if (stored != tasks)
        std::printf("task file holds %d tasks, expected %d\n", stored, tasks);

    // Removing: the same tasks loaded again and removed one by one.
    clock.start();
    manager = new DownFileContorl(profiles, downloads);
    for (int id : qAsConst(ids))
        manager->removeTask(id, false);
    delete manager;
    const double removeSeconds = clock.nsecsElapsed() / 1e9;
    if (!QSettings(iniPath, QSettings::IniFormat).childGroups().isEmpty())
        std::printf("task file not empty after removing every task\n");

    const double reference = referenceSeconds(scratch.path() + QStringLiteral("/reference.ini"), downloads, tasks);
    std::printf("task file \"downFile.ini\" with %d tasks\n", tasks);
    std::printf("  DownFileContorl add all      %10.1f ms\n", addSeconds * 1000);
    std::printf("  DownFileContorl remove all   %10.1f ms\n", removeSeconds * 1000);
    std::printf("  QSettings one write of all   %10.1f ms\n", reference * 1000);
    std::printf("\nratio add / one write:    %.1f\n", addSeconds / reference);
    std::printf("ratio remove / one write: %.1f\n", removeSeconds / reference);
    return 0;
}
