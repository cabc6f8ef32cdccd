#pragma once
// One knowledge point of a grade's statistics: isparent is the service's flag as text ("true"
// marks a heading), tstatis the mastery ratio as text (0 to 1).

#include <QString>

struct ReportStatObj
{
    QString id;
    QString name;
    QString isparent;
    QString tstatis;
};
