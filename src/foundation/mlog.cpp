#include "mlog.h"

QByteArray MLogDetail::shortFunction(const char *prettyFunction)
{
    QByteArray f(prettyFunction);
    const int paren = f.indexOf('(');
    if (paren > 0)
        f.truncate(paren);
    const int space = f.lastIndexOf(' ');
    if (space >= 0)
        f = f.mid(space + 1);
    while (f.startsWith('*') || f.startsWith('&'))
        f.remove(0, 1);
    return f;
}
