#pragma once
// One choosable entry of the learning report's selectors: a school stage, a subject, a
// teaching material or a grade. The icon is kept as the service sends it and shown nowhere.

#include <QString>

struct ReportTypeObj
{
    QString id;
    QString name;
    QString icon;
};
