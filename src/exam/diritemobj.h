#pragma once
// One entry of a subject directory list: the id reported when it is chosen ("0" stands for all
// subjects), the name shown, the picture URL (kept, not drawn) and a spare text.

#include <QString>

struct DirItemObj {
    QString id;
    QString name;
    QString icon;
    QString spare;
};
