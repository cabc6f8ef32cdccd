#pragma once
// What the school and class chooser and the district selector ask of the services: the area
// tree, the schools of an area, the classes of a school grade and joining one (school
// service), the subjects of a class and the demo course (market service), saving the pupil's
// city (account service) and the find-class help page (web site).
//
// Every call blocks in a nested event loop on the GUI thread, through the loader or helper the
// page passes in: the page aborts a call by calling that object's timeout() (connect the page's
// own abort signal to it first). The list and join calls are also aborted while they run when
// the pupil dismisses the platform's progress dialog. Ids are sent percent-encoded, an empty
// id as "0"; the student number and class password are never written to the log.

#include "itemdataobj.h"

#include <QList>
#include <QString>

class MJsonDownAndAnalysis;
class MNetworkHelper;

class MSchoolService
{
public:
    // Records for the level lists; the caller owns what is appended. An aborted or failed
    // request appends nothing.
    static void areaNodes(MJsonDownAndAnalysis &loader, const QString &parentId,
                          QList<ItemDataObj *> &list);   // parentId "0": the top level
    static void schools(MJsonDownAndAnalysis &loader, const QString &areaId,
                        QList<ItemDataObj *> &list);
    static void classes(MJsonDownAndAnalysis &loader, const QString &schoolId, int grade,
                        QList<ItemDataObj *> &list);
    // Uses the signed-in pupil's user id and the client open-id.
    static void subjects(MJsonDownAndAnalysis &loader, const QString &classId,
                         QList<ItemDataObj *> &list);

    // Joins the signed-in pupil to a class with the typed student number and class password.
    static bool joinClass(MJsonDownAndAnalysis &loader, const QString &schoolId,
                          const QString &classId, const QString &studentNumber,
                          const QString &password);
    // Saves the chosen area ids as the pupil's city; county is "0" for a city without
    // districts. Waits until the service answers or the call is aborted. True only for the
    // answer "true".
    static bool saveCity(MNetworkHelper &helper, const QString &province, const QString &city,
                         const QString &county);
    // The find-class help page as HTML; empty when there is none.
    static QString findClassHelpPage(MNetworkHelper &helper);

    // The demo course the chooser opens in the course window.
    static QString demoCourseDetailLink();
    static QString demoCourseId();

    // The time-outs of the exchanges, in milliseconds before any test cap.
    static const int ListTimeout = 20000;
    static const int HelpPageTimeout = 60000;
};
