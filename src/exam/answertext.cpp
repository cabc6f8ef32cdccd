#include "answertext.h"

namespace {
const QChar kSeparator = QLatin1Char(';');
const QChar kEscape = QLatin1Char('\\');

// Only the backslashes that could be read as escapes are doubled: those before a ";" and
// those at the end of the part (a separator follows them).
void appendPart(QString &out, const QString &part)
{
    int run = 0;
    for (const QChar c : part) {
        if (c == kEscape) {
            ++run;
            continue;
        }
        if (c == kSeparator) {
            out += QString(2 * run + 1, kEscape);
            out += kSeparator;
        } else {
            out += QString(run, kEscape);
            out += c;
        }
        run = 0;
    }
    out += QString(2 * run, kEscape);
}
} // namespace

namespace AnswerText {

QString join(const QStringList &parts)
{
    QString out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += kSeparator;
        appendPart(out, parts.at(i));
    }
    return out;
}

QStringList split(const QString &text)
{
    QStringList parts;
    QString part;
    const int size = text.size();
    int i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == kSeparator) {
            parts << part;
            part.clear();
            ++i;
            continue;
        }
        if (c != kEscape) {
            part += c;
            ++i;
            continue;
        }
        int run = 0;
        while (i < size && text.at(i) == kEscape) {
            ++run;
            ++i;
        }
        if (i < size && text.at(i) == kSeparator) {
            part += QString(run / 2, kEscape);
            if (run % 2 == 1) {
                part += kSeparator;   // an escaped ";" inside the part
                ++i;
            }
        } else if (i == size) {
            // A part's end: doubled by join; a lone one (never written by join) is kept.
            part += QString((run + 1) / 2, kEscape);
        } else {
            part += QString(run, kEscape);
        }
    }
    parts << part;
    return parts;
}

QString plain(const QString &text)
{
    return split(text).join(kSeparator);
}

} // namespace AnswerText
