/*
 * Trims function signatures to their qualified names and escapes control characters and line
 * separators in log text.
 */
#include "mlog.h"

QByteArray MLogDetail::shortFunction(const char *prettyFunction)
{
    QByteArray f(prettyFunction);
    const int paren = f.indexOf('(');
    if (paren > 0)
        f.truncate(paren);
    // The parameters must already be cut, as they can contain spaces too.
    const int space = f.lastIndexOf(' ');
    if (space >= 0)
        f = f.mid(space + 1);
    // A pointer return type leaves "*A::f" here.
    while (f.startsWith('*') || f.startsWith('&'))
        f.remove(0, 1);
    return f;
}

QString mlogPrintable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Two hex digits are the minimum: tab becomes \x09, U+2028 becomes \x2028.
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
