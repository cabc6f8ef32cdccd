#include "mhometiles.h"

const QStringList &homeTileKeys()
{
    static const QStringList keys = {
        QStringLiteral("login"), QStringLiteral("subscription"), QStringLiteral("gifts"),
        QStringLiteral("onlinetest"), QStringLiteral("store"), QStringLiteral("settings"),
        QStringLiteral("mycourse"), QStringLiteral("questionsanswers"),
        QStringLiteral("onlinecourse"), QStringLiteral("navigation"),
        QStringLiteral("onlineeducation"), QStringLiteral("onlinenote"), QStringLiteral("theme")};
    return keys;
}
