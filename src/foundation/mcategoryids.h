#pragma once
// The market files the same kind of content under a different category number in each
// language edition. getLocalizedCategoryIds fills, for one of the client's category numbers,
// the map from locale name ("zh_CN", "en_GB", ...) to that edition's number; callers read it
// at getLocaleName(). A number not in the table leaves the map untouched.

#include <QMap>
#include <QString>

void getLocalizedCategoryIds(int categoryId, QMap<QString, QString> &ids);
